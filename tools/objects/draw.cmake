# Records one program's main under gdb and draws the recording:
#   cmake -DGDB=<gdb> -DPYTHON=<python3> -DDOT=<dot> -DPROGRAM=<program>
#         -DSOURCE=<main.cpp> -DNAME=<name> -DOUT=<out-dir> -P draw.cmake
# writes <out-dir>/<name>.json, .txt and .html, the recording named <name>
# (which may start with a folder, as mine/<example> does). gdb's own
# messages are shown only if it fails.
foreach(variable GDB PYTHON DOT PROGRAM SOURCE NAME OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "draw.cmake: ${variable} is not set")
  endif()
endforeach()
set(tool_dir ${CMAKE_CURRENT_LIST_DIR})
set(json ${OUT}/${NAME}.json)
get_filename_component(json_dir ${json} DIRECTORY)
file(MAKE_DIRECTORY ${json_dir})
file(REMOVE ${json})
execute_process(
  COMMAND ${GDB} -nx -batch -x ${tool_dir}/record.py -ex "record-objects ${json} ${NAME}"
          ${PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS ${json})
  message(FATAL_ERROR "Recording ${NAME} under gdb failed (status ${status}):\n${output}")
endif()
foreach(form txt html)
  if(form STREQUAL "txt")
    set(arguments txt ${json} ${OUT}/${NAME}.txt)
  else()
    set(arguments html ${json} ${SOURCE} ${OUT}/${NAME}.html --dot ${DOT})
  endif()
  execute_process(COMMAND ${PYTHON} ${tool_dir}/render.py ${arguments}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Drawing ${NAME} as ${form} failed (status ${status})")
  endif()
endforeach()
