# Copies one example folder into the build tree, configures and builds the
# copy on its own, and runs the program through the output checker.
#
#   cmake -DEXAMPLE_DIR=<folder> -DWORK_DIR=<folder> -DCHECKER=<check_output.cmake>
#         -DEXPECTED=<file> [-DLINE_END=LF|CRLF] [-DEMULATOR=<command>]
#         [-DGENERATOR=<name>] [-DMAKE_PROGRAM=<path>] [-DTOOLCHAIN=<file>]
#         [-DCXX=<compiler>] [-DSTANDARD=<n>] [-DCXX_FLAGS=<flags>]
#         [-DLINKER_FLAGS=<flags>] [-DWARNINGS_AS_ERRORS=ON|OFF]
#         [-DEXECUTABLE_SUFFIX=<suffix>] -P build_example.cmake
#
# The program is the folder's name, with EXECUTABLE_SUFFIX (".exe" for
# Windows). A command given in EMULATOR, its words separated by "|", runs it,
# as the build's cross-compiling emulator does. The flags replace the copy's
# defaults, so they must include any that a toolchain file would give.

foreach(required EXAMPLE_DIR WORK_DIR CHECKER EXPECTED)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
get_filename_component(program "${EXAMPLE_DIR}" NAME)
set(source "${WORK_DIR}/${program}")
set(binary "${WORK_DIR}/build")

# Runs a step and stops with its output if it fails.
function(run_step what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status STREQUAL "0")
    message(NOTICE "${output}")
    message(FATAL_ERROR "${what} failed (${status})")
  endif()
endfunction()

# A fresh copy each time, without any build tree made inside the folder.
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${EXAMPLE_DIR}" DESTINATION "${WORK_DIR}"
  PATTERN "build*" EXCLUDE)

set(configure ${CMAKE_COMMAND} -S "${source}" -B "${binary}" -DCMAKE_BUILD_TYPE=Debug)
foreach(setting
    GENERATOR|-G
    MAKE_PROGRAM|-DCMAKE_MAKE_PROGRAM=
    TOOLCHAIN|-DCMAKE_TOOLCHAIN_FILE=
    CXX|-DCMAKE_CXX_COMPILER=
    STANDARD|-DCMAKE_CXX_STANDARD=
    CXX_FLAGS|-DCMAKE_CXX_FLAGS=
    LINKER_FLAGS|-DCMAKE_EXE_LINKER_FLAGS=
    WARNINGS_AS_ERRORS|-DCMAKE_COMPILE_WARNING_AS_ERROR=)
  string(REPLACE "|" ";" setting "${setting}")
  list(GET setting 0 name)
  list(GET setting 1 option)
  if(DEFINED ${name} AND NOT "${${name}}" STREQUAL "")
    list(APPEND configure "${option}${${name}}")
  endif()
endforeach()
run_step("configuring ${program}" ${configure})
run_step("building ${program}" ${CMAKE_COMMAND} --build "${binary}")

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT DEFINED LINE_END)
  set(LINE_END LF)
endif()
run_step("checking the output of ${program}"
  ${CMAKE_COMMAND} -DEXPECTED=${EXPECTED} -DLINE_END=${LINE_END} -P "${CHECKER}" --
  ${emulator} "${binary}/${program}${EXECUTABLE_SUFFIX}")
