# Grades a class: each student's folder is built in the place of one example,
# and that example's tests are run on it.
#
#   cmake -DEXAMPLE=<example> -DSUBMISSIONS=<folder of student folders>
#         -DRESULTS=<folder> [-DJOBS=<n>] [-DTIMEOUT=<s>] [-DSLOW_TIMEOUT=<s>]
#         [-DWORK_DIR=<folder>] [-DCXX=<compiler>] [-DVALGRIND=<valgrind>]
#         [-DGENERATOR=<name>] [-DCMAKE_ARGS=<a|b|...>] -P grade.cmake
#
# Each folder in SUBMISSIONS is one student's, named after the student; it
# holds the example's files (CMakeLists.txt, and its sources), or a folder
# named after the example that holds them. For each student, only the
# example and its tests are built, in Debug, with warnings reported but not
# made errors; then the example's unit and output tests run, each stopped
# after TIMEOUT seconds (10 if not given), and its valgrind tests and its
# builds on its own as C++11 to C++23, each after SLOW_TIMEOUT seconds (60
# if not given). JOBS students (the number of cores if not given) are
# graded at a time, each in WORK_DIR/<student> (RESULTS/.build if not
# given).
#
# RESULTS gets <student>.xml, the student's tests as JUnit XML, and
# summary.csv, one row per student, with the columns
#   student, built, passed, failed, failing tests, first message
# A student's folder whose interface differs from the example's is not
# built, and its first message names the member; a test that ran past its
# time is listed as "(timed out)".
#
# Nothing is graded, and the exit status is not 0, when a C++ compiler,
# GoogleTest or valgrind is missing: the message names the tool.

# 3.21: ctest --output-junit.
cmake_minimum_required(VERSION 3.21)

set(project_dir "${CMAKE_CURRENT_LIST_DIR}")
foreach(required EXAMPLE SUBMISSIONS RESULTS)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set. Usage:\n  cmake -DEXAMPLE=<example> "
                        "-DSUBMISSIONS=<folder of student folders> -DRESULTS=<folder> -P grade.cmake")
  endif()
endforeach()
if(NOT EXISTS "${project_dir}/${EXAMPLE}/CMakeLists.txt"
   OR NOT EXISTS "${project_dir}/tests/output/expected/${EXAMPLE}.txt")
  message(FATAL_ERROR "${EXAMPLE} is not an example of this project")
endif()
get_filename_component(SUBMISSIONS "${SUBMISSIONS}" ABSOLUTE)
get_filename_component(RESULTS "${RESULTS}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SUBMISSIONS}")
  message(FATAL_ERROR "SUBMISSIONS: ${SUBMISSIONS} is not a folder")
endif()
if(NOT DEFINED WORK_DIR OR WORK_DIR STREQUAL "")
  set(WORK_DIR "${RESULTS}/.build")
endif()
get_filename_component(WORK_DIR "${WORK_DIR}" ABSOLUTE)
# The cores this process may run on (nproc counts those that taskset
# leaves it), or else all of the machine's.
if(NOT DEFINED JOBS OR JOBS STREQUAL "")
  execute_process(COMMAND nproc OUTPUT_VARIABLE JOBS OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status STREQUAL "0" OR NOT JOBS MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
endif()
if(NOT GENERATOR)
  find_program(ninja NAMES ninja ninja-build)
  if(ninja)
    set(GENERATOR Ninja)
  endif()
endif()

include("${project_dir}/tools/grading/tools.cmake")
file(MAKE_DIRECTORY "${RESULTS}" "${WORK_DIR}")
grading_check_tools("${WORK_DIR}" VALGRIND)

# The students' folders, by name.
file(GLOB entries RELATIVE "${SUBMISSIONS}" "${SUBMISSIONS}/*")
list(SORT entries)
set(students "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SUBMISSIONS}/${entry}" AND NOT entry MATCHES "^\\.")
    list(APPEND students "${entry}")
  endif()
endforeach()
list(LENGTH students count)
if(count EQUAL 0)
  message(FATAL_ERROR "${SUBMISSIONS} holds no student folder")
endif()

# One ctest test for each student, so that ctest runs JOBS of them at once.
# Each builds with two jobs of its own and runs up to eight of its tests at a
# time: a folder that loops forever then waits out its tests' time limits
# side by side, not one after another.
set(tests "")
foreach(student IN LISTS students)
  set(folder "${SUBMISSIONS}/${student}")
  if(EXISTS "${folder}/${EXAMPLE}/CMakeLists.txt")
    set(folder "${folder}/${EXAMPLE}")
  endif()
  set(work "${WORK_DIR}/${student}")
  file(REMOVE "${work}/result.cmake" "${RESULTS}/${student}.xml")
  string(APPEND tests "add_test([==[${student}]==] [==[${CMAKE_COMMAND}]==]
  [==[-DPROJECT_DIR=${project_dir}]==] [==[-DEXAMPLE=${EXAMPLE}]==]
  [==[-DFOLDER=${folder}]==] [==[-DWORK_DIR=${work}]==]
  [==[-DRESULT=${work}/result.cmake]==] [==[-DJUNIT=${RESULTS}/${student}.xml]==]
  -DSTANDARDS=ON [==[-DTIMEOUT=${TIMEOUT}]==] [==[-DSLOW_TIMEOUT=${SLOW_TIMEOUT}]==]
  -DTEST_JOBS=8 -DBUILD_JOBS=2 [==[-DGENERATOR=${GENERATOR}]==] [==[-DCXX=${CXX}]==]
  [==[-DVALGRIND=${VALGRIND}]==] [==[-DCMAKE_ARGS=${CMAKE_ARGS}]==]
  -P [==[${project_dir}/tools/grading/check_folder.cmake]==])
set_tests_properties([==[${student}]==] PROPERTIES TIMEOUT 0)
")
endforeach()
set(runner "${WORK_DIR}/runner")
file(MAKE_DIRECTORY "${runner}")
file(WRITE "${runner}/CTestTestfile.cmake" "${tests}")
message(STATUS "Grading ${count} folders as ${EXAMPLE}, ${JOBS} at a time")
string(TIMESTAMP started "%s")
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${runner}" -j ${JOBS}
  OUTPUT_QUIET ERROR_QUIET)
string(TIMESTAMP ended "%s")

# A CSV field, quoted if it holds a comma, a quote or a line end.
function(csv_field text out)
  string(REPLACE "\n" " " text "${text}")
  if(text MATCHES "[,\"]")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(text "\"${text}\"")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(csv "student,built,passed,failed,failing tests,first message\n")
set(missing_tools "")
set(graded_built 0)
set(graded_passed 0)
foreach(student IN LISTS students)
  set(result "${WORK_DIR}/${student}/result.cmake")
  set(result_built no)
  set(result_passed 0)
  set(result_failed 0)
  set(result_failing "")
  set(result_message "the check stopped before it had a result (see ${WORK_DIR}/${student}/log.txt)")
  set(result_tool_error "")
  if(EXISTS "${result}")
    include("${result}")
  endif()
  if(NOT result_tool_error STREQUAL "")
    list(APPEND missing_tools "${student}: ${result_tool_error}")
  endif()
  list(JOIN result_failing "; " failing)
  set(row "")
  foreach(value student result_built result_passed result_failed failing result_message)
    csv_field("${${value}}" field)
    if(NOT value STREQUAL "student")
      string(APPEND row ",")
    endif()
    string(APPEND row "${field}")
  endforeach()
  string(APPEND csv "${row}\n")
  if(result_built STREQUAL "yes")
    math(EXPR graded_built "${graded_built} + 1")
    if(result_failed EQUAL 0)
      math(EXPR graded_passed "${graded_passed} + 1")
    endif()
  endif()
  message(STATUS "${student}: built ${result_built}, ${result_passed} passed, "
                 "${result_failed} failed")
endforeach()
if(NOT missing_tools STREQUAL "")
  list(JOIN missing_tools "\n  " missing_tools)
  message(FATAL_ERROR "Nothing is graded, as a tool is missing:\n  ${missing_tools}")
endif()
file(WRITE "${RESULTS}/summary.csv" "${csv}")
math(EXPR seconds "${ended} - ${started}")
set(students students)
if(count EQUAL 1)
  set(students student)
endif()
message(STATUS "${count} ${students} graded in ${seconds} s: ${graded_built} built, "
               "${graded_passed} passed every test. Results: ${RESULTS}/summary.csv")
