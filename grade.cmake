# Grades a class: hands over to the grading engine, tools/grade.py, which
# TEACHING.md describes ("Grading a class"). The same, in Python directly:
#
#   python3 tools/grade.py --example <example> --submissions <folder> --results <folder> ...
#
#   cmake -DEXAMPLE=<example> -DSUBMISSIONS=<folder of student folders>
#         -DRESULTS=<folder> [-DJOBS=<n>] [-DTIMEOUT=<s>] [-DSLOW_TIMEOUT=<s>]
#         [-DBUILD_TIMEOUT=<s>] [-DCONFIGURE_TIMEOUT=<s>] [-DMEMORY=<MiB>]
#         [-DPROCESSES=<n>] [-DFILE_SIZE=<MiB>] [-DCPU_TIME=<s>]
#         [-DWORK_DIR=<folder>] [-DCXX=<compiler>] [-DVALGRIND=<valgrind>]
#         [-DGENERATOR=Ninja] [-DCMAKE_ARGS=<a|b|...>] [-DROSTER=<file>]
#         [-DRUBRIC=<file>] [-DNO_SANDBOX=ON] -P grade.cmake
#
# Each -D option is the engine's option of the same name in lower case
# (CMAKE_ARGS: one --cmake-arg for each of its "|"-separated arguments). The
# exit status is the engine's.

cmake_minimum_required(VERSION 3.21)

foreach(required EXAMPLE SUBMISSIONS RESULTS)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set. Usage:\n  cmake -DEXAMPLE=<example> "
                        "-DSUBMISSIONS=<folder of student folders> -DRESULTS=<folder> -P grade.cmake")
  endif()
endforeach()
# The engine builds with the commands of a Ninja build of the project.
if(DEFINED GENERATOR AND NOT GENERATOR STREQUAL "" AND NOT GENERATOR STREQUAL "Ninja")
  message(FATAL_ERROR "GENERATOR is ${GENERATOR}: grading builds with Ninja alone")
endif()
find_program(python NAMES python3 python)
if(NOT python)
  message(FATAL_ERROR "Python 3 was not found, which grades (Debian, Ubuntu: sudo apt-get install python3)")
endif()
set(command "${python}" "${CMAKE_CURRENT_LIST_DIR}/tools/grade.py"
    --example "${EXAMPLE}" --submissions "${SUBMISSIONS}" --results "${RESULTS}")
foreach(option JOBS TIMEOUT SLOW_TIMEOUT BUILD_TIMEOUT CONFIGURE_TIMEOUT MEMORY PROCESSES
               FILE_SIZE CPU_TIME WORK_DIR CXX VALGRIND ROSTER RUBRIC)
  if(DEFINED ${option} AND NOT "${${option}}" STREQUAL "")
    string(TOLOWER "${option}" name)
    string(REPLACE "_" "-" name "${name}")
    list(APPEND command "--${name}" "${${option}}")
  endif()
endforeach()
if(DEFINED CMAKE_ARGS AND NOT CMAKE_ARGS STREQUAL "")
  string(REPLACE "|" ";" arguments "${CMAKE_ARGS}")
  foreach(argument IN LISTS arguments)
    list(APPEND command "--cmake-arg=${argument}")
  endforeach()
endif()
if(NO_SANDBOX)
  list(APPEND command --no-sandbox)
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "Grading stopped (exit status ${status})")
endif()
