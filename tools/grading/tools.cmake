# grading_check_tools(<work dir> <valgrind variable>): configures the
# preflight project in <work dir>/preflight with the settings that the
# folders will be built with (CXX, VALGRIND, GENERATOR and CMAKE_ARGS, as
# check_folder.cmake takes them), and stops with a message that names the
# missing tool, and a non-zero exit, if the C++ compiler, GoogleTest or
# valgrind is missing. Sets <valgrind variable> to the valgrind found.
function(grading_check_tools work_dir out)
  set(binary "${work_dir}/preflight")
  file(REMOVE_RECURSE "${binary}")
  set(configure ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/preflight" -B "${binary}")
  if(GENERATOR)
    list(APPEND configure -G "${GENERATOR}")
  endif()
  if(CXX)
    list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX}")
  endif()
  if(VALGRIND)
    list(APPEND configure "-DVALGRIND=${VALGRIND}")
  endif()
  if(CMAKE_ARGS)
    string(REPLACE "|" ";" extra "${CMAKE_ARGS}")
    list(APPEND configure ${extra})
  endif()
  execute_process(COMMAND ${configure} RESULT_VARIABLE status
    OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status STREQUAL "0")
    if(log MATCHES "missing tool: ([^\n]*)")
      set(reason "${CMAKE_MATCH_1}")
    elseif(log MATCHES "CMAKE_CXX_COMPILER")
      string(REGEX MATCH "CMAKE_CXX_COMPILER[^\n]*" detail "${log}")
      set(reason "no working C++ compiler was found (${detail})")
    else()
      set(reason "the tools could not be checked:\n${log}")
    endif()
    message(FATAL_ERROR "Nothing is checked: ${reason}")
  endif()
  include("${binary}/tools.cmake")
  set(${out} "${VALGRIND}" PARENT_SCOPE)
endfunction()
