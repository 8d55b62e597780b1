# Copies one example folder into the build tree, configures and builds the
# copy on its own, and checks what its program does.
#
#   cmake -DEXAMPLE_DIR=<folder> -DWORK_DIR=<folder> -DCHECKER=<check_output.cmake>
#         [-DEXPECTED=<file>] [-DREADME=<file> -DEXERCISE=<n>]
#         [-DLINE_END=LF|CRLF] [-DEMULATOR=<command>]
#         [-DGENERATOR=<name>] [-DMAKE_PROGRAM=<path>] [-DTOOLCHAIN=<file>]
#         [-DCXX=<compiler>] [-DSTANDARD=<n>] [-DCXX_FLAGS=<flags>]
#         [-DLINKER_FLAGS=<flags>] [-DSANITIZER_FLAGS=<flags>]
#         [-DWARNINGS_AS_ERRORS=ON|OFF] [-DEXECUTABLE_SUFFIX=<suffix>]
#         -P build_example.cmake
#
# Without an exercise, the program must print exactly what EXPECTED holds.
# With exercise <n> of README, its edits are made to the copy's main.cpp
# first, and its kind says what must happen:
#   output      the program prints exactly the answer, and exits 0;
#   finding     built with SANITIZER_FLAGS, the program fails, and its
#               standard error names the answer;
#   no-compile  the copy configures, but does not build.
#
# The program is the folder's name, with EXECUTABLE_SUFFIX (".exe" for
# Windows). A command given in EMULATOR, its words separated by "|", runs it,
# as the build's cross-compiling emulator does. The flags replace the copy's
# defaults, so they must include any that a toolchain file would give.

cmake_minimum_required(VERSION 3.20)

foreach(required EXAMPLE_DIR WORK_DIR CHECKER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
get_filename_component(program "${EXAMPLE_DIR}" NAME)
set(source "${WORK_DIR}/${program}")
set(binary "${WORK_DIR}/build")
if(NOT DEFINED LINE_END)
  set(LINE_END LF)
endif()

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

set(kind output)
if(DEFINED EXERCISE)
  include(${CMAKE_CURRENT_LIST_DIR}/readme_exercises.cmake)
  readme_exercise("${README}" ${EXERCISE} kind edit edits answer)
  # Each edit replaces text that occurs exactly once in main.cpp.
  file(READ "${source}/main.cpp" main)
  foreach(i RANGE 1 ${edits})
    string(FIND "${main}" "${edit_old_${i}}" first)
    string(FIND "${main}" "${edit_old_${i}}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
      message(FATAL_ERROR "edit ${i} of exercise ${EXERCISE} in ${README} must match "
                          "main.cpp exactly once; it is:\n${edit_old_${i}}")
    endif()
    string(REPLACE "${edit_old_${i}}" "${edit_new_${i}}" main "${main}")
  endforeach()
  file(WRITE "${source}/main.cpp" "${main}")
  if(kind STREQUAL "output")
    set(EXPECTED "${WORK_DIR}/expected.txt")
    file(WRITE "${EXPECTED}" "${answer}")
  elseif(kind STREQUAL "finding")
    string(STRIP "${answer}" finding)
    string(APPEND CXX_FLAGS " ${SANITIZER_FLAGS}")
    string(APPEND LINKER_FLAGS " ${SANITIZER_FLAGS}")
  endif()
elseif(NOT DEFINED EXPECTED)
  message(FATAL_ERROR "EXPECTED is not set")
endif()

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

if(kind STREQUAL "no-compile")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${binary}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status STREQUAL "0")
    message(FATAL_ERROR "exercise ${EXERCISE} of ${README} must not compile, but it built")
  endif()
  return()
endif()
run_step("building ${program}" ${CMAKE_COMMAND} --build "${binary}")

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(run ${emulator} "${binary}/${program}${EXECUTABLE_SUFFIX}")
if(kind STREQUAL "finding")
  execute_process(COMMAND ${run}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  string(FIND "${errors}" "${finding}" found)
  if(status STREQUAL "0" OR found EQUAL -1)
    message(NOTICE "${errors}")
    message(FATAL_ERROR "exercise ${EXERCISE} of ${README}: the program must fail "
                        "and report '${finding}'; it exited with '${status}'")
  endif()
  return()
endif()
run_step("checking the output of ${program}"
  ${CMAKE_COMMAND} -DEXPECTED=${EXPECTED} -DLINE_END=${LINE_END} -P "${CHECKER}" --
  ${run})
