# The mine workflow's check (cmake --workflow --preset mine): each folder
# under MINE_DIR that is named after an example is built in that example's
# place, and the example's unit, output and valgrind tests are run on it,
# with what each test checks printed in words.
#
# Run with, or included by a script that sets, PROJECT_DIR, MINE_DIR,
# WORK_DIR, EXAMPLES (a list, or its names separated by "|") and, if it likes, CXX, GENERATOR, TIMEOUT, SLOW_TIMEOUT, VALGRIND
# and CMAKE_ARGS (its arguments separated by "|"), as check_folder.cmake
# takes them; the top-level CMakeLists.txt writes one.
#
# Each folder is built in WORK_DIR/<example>, which stays between runs, so
# that a second run builds only what changed. With no such folder, it says
# how to start one, and exits 0; it exits 1 if any folder is not built or
# fails a test.

# 3.21: ctest --output-junit.
cmake_minimum_required(VERSION 3.21)

string(REPLACE "|" ";" examples "${EXAMPLES}")
set(found "")
set(others "")
if(IS_DIRECTORY "${MINE_DIR}")
  file(GLOB entries RELATIVE "${MINE_DIR}" "${MINE_DIR}/*")
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY "${MINE_DIR}/${entry}")
      continue()
    endif()
    if(entry IN_LIST examples)
      list(APPEND found "${entry}")
    else()
      list(APPEND others "${entry}")
    endif()
  endforeach()
endif()
foreach(other IN LISTS others)
  message(NOTICE "mine/${other} is not named after an example, so it is not checked.")
endforeach()

if(found STREQUAL "")
  list(JOIN examples ", " names)
  message(NOTICE "There is no folder of yours under mine/ yet. Start one under the name of "
    "the example it is to be, for example one_to_one_in_step, written from one_to_one:\n"
    "  mkdir -p mine && cp -r one_to_one mine/one_to_one_in_step\n"
    "  cp one_to_one_in_step/CMakeLists.txt mine/one_to_one_in_step/\n"
    "then change it, and run this again:\n"
    "  cmake --workflow --preset mine\n"
    "Each folder is built in the place of the example it is named after, and that "
    "example's tests are run on it. The names that count: ${names}. The \"Your turn\" "
    "section at the end of the README of each of aggregation, composition_by_unique_ptr, "
    "one_to_one_in_step, one_to_one_by_weak_ptr and many_to_many_by_pointer says what to "
    "build, and gives a start.")
  return()
endif()

if(NOT DEFINED TEST_JOBS)
  execute_process(COMMAND nproc OUTPUT_VARIABLE TEST_JOBS OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status STREQUAL "0" OR NOT TEST_JOBS MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT TEST_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/tools.cmake")
grading_check_tools("${WORK_DIR}" VALGRIND)

set(failed "")
foreach(example IN LISTS found)
  message(NOTICE "\n== mine/${example}, tested as ${example} ==")
  execute_process(COMMAND ${CMAKE_COMMAND}
      "-DPROJECT_DIR=${PROJECT_DIR}" "-DEXAMPLE=${example}" "-DFOLDER=${MINE_DIR}/${example}"
      "-DWORK_DIR=${WORK_DIR}/${example}" "-DRESULT=${WORK_DIR}/${example}/result.cmake"
      "-DTIMEOUT=${TIMEOUT}" "-DSLOW_TIMEOUT=${SLOW_TIMEOUT}" "-DTEST_JOBS=${TEST_JOBS}"
      "-DGENERATOR=${GENERATOR}" "-DCXX=${CXX}" "-DVALGRIND=${VALGRIND}"
      "-DCMAKE_ARGS=${CMAKE_ARGS}" -DSHOW=ON
      -P "${CMAKE_CURRENT_LIST_DIR}/check_folder.cmake"
    RESULT_VARIABLE status OUTPUT_VARIABLE ignored ERROR_VARIABLE errors)
  set(result_built no)
  set(result_passed 0)
  set(result_failed 0)
  set(result_tool_error "")
  if(EXISTS "${WORK_DIR}/${example}/result.cmake")
    include("${WORK_DIR}/${example}/result.cmake")
  endif()
  if(NOT result_tool_error STREQUAL "")
    message(FATAL_ERROR "Nothing is checked: ${result_tool_error}")
  endif()
  # What the check printed for the learner is its standard error, here
  # shown whole, but for CMake's own closing words.
  string(REGEX REPLACE "CMake Error at [^\n]*\\(message\\):\n.*$" "" errors "${errors}")
  message(NOTICE "${errors}")
  if(NOT status STREQUAL "0")
    list(APPEND failed "${example}")
    if(result_built STREQUAL "no")
      message(NOTICE "mine/${example}: not built.")
    else()
      message(NOTICE "mine/${example}: ${result_failed} test(s) failed.")
    endif()
  else()
    message(NOTICE "mine/${example}: every test passed.")
  endif()
endforeach()
if(NOT failed STREQUAL "")
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "Not yet: ${failed}. The whole log of each is "
                      "${WORK_DIR}/<example>/log.txt.")
endif()
