# Grades a copy of an example folder with one planted fault, as a lecturer
# grades a student's folder: the project is configured with the example's
# folder option pointing at the copy, and the example's unit tests must then
# fail, and name the test that the fault breaks. The project's builds of the
# folder alone must take the copy as well.
#
#   cmake -DPROJECT_DIR=<project> -DPROGRAM=<example> -DWORK_DIR=<folder>
#         -DFILE=<file in the folder> -DBEFORE=<text> -DAFTER=<text>
#         -DFAILING=<regular expression> [-DGENERATOR=<name>] [-DCXX=<compiler>]
#         -P grade_folder.cmake
#
# BEFORE and AFTER write a line end as \n. BEFORE must occur exactly once in
# FILE.

cmake_minimum_required(VERSION 3.20)

set(copy "${WORK_DIR}/student")
set(binary "${WORK_DIR}/build")
file(REMOVE_RECURSE "${copy}")
file(COPY "${PROJECT_DIR}/${PROGRAM}/" DESTINATION "${copy}" PATTERN "build*" EXCLUDE)

string(REPLACE "\\n" "\n" before "${BEFORE}")
string(REPLACE "\\n" "\n" after "${AFTER}")
file(READ "${copy}/${FILE}" text)
string(FIND "${text}" "${before}" first)
string(FIND "${text}" "${before}" final REVERSE)
if(first EQUAL -1 OR NOT first EQUAL final)
  message(FATAL_ERROR "the fault's text must occur exactly once in ${FILE}:\n${before}")
endif()
string(REPLACE "${before}" "${after}" text "${text}")
file(WRITE "${copy}/${FILE}" "${text}")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status STREQUAL "0")
    message(NOTICE "${log}")
    message(FATAL_ERROR "${what} failed (${status})")
  endif()
endfunction()

string(TOUPPER "${PROGRAM}" upper)
set(configure ${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${binary}" -DCMAKE_BUILD_TYPE=Debug
    "-DOFFICE_${upper}_DIR=${copy}" -DOFFICE_TEST_ALONE=ON)
if(GENERATOR)
  list(APPEND configure -G "${GENERATOR}")
endif()
if(CXX)
  list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
run_step("configuring the project with ${PROGRAM} from the copy" ${configure})
# The builds of the folder alone, which are not run here, must build the copy
# too.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${binary}" --show-only=json-v1
                        -R "^${PROGRAM}\\.alone\\."
  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "ctest cannot list the tests: ${error}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "the project has no builds of ${PROGRAM} alone to grade the copy with")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  string(JSON command GET "${listing}" tests ${i} command)
  string(FIND "${command}" "\"-DEXAMPLE_DIR=${copy}\"" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name} does not build the copy ${copy}: ${command}")
  endif()
endforeach()

run_step("building the copy and its unit tests"
  ${CMAKE_COMMAND} --build "${binary}" --target ${PROGRAM} ${PROGRAM}_test)

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${binary}" -L unit
                        -R "^${PROGRAM}\\." --output-on-failure
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(status STREQUAL "0")
  message(NOTICE "${log}")
  message(FATAL_ERROR "the unit tests passed the copy with its planted fault")
endif()
if(NOT log MATCHES "${FAILING}[^\n]*Failed")
  message(NOTICE "${log}")
  message(FATAL_ERROR "the unit tests failed the copy, but not in a test matching '${FAILING}'")
endif()
message(STATUS "the planted fault in ${FILE} fails ${PROGRAM}'s test matching '${FAILING}'")
