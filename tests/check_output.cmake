# Runs a program and checks that it wrote exactly the expected standard
# output, nothing on standard error, and exited with status 0.
#
#   cmake -DEXPECTED=<file> -P check_output.cmake -- <program> [<argument>...]
#
# The comparison is byte for byte, so a missing or extra trailing space fails.

if(NOT DEFINED EXPECTED)
  message(FATAL_ERROR "EXPECTED is not set")
endif()

# Everything after "--" is the command to run.
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "no program given after --")
endif()

file(READ "${EXPECTED}" expected_output)
execute_process(
  COMMAND ${command}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE actual_output
  ERROR_VARIABLE actual_error)

set(failures "")
if(NOT status STREQUAL "0")
  string(APPEND failures "exit status was '${status}', expected 0\n")
endif()
if(NOT actual_error STREQUAL "")
  string(APPEND failures "standard error was not empty:\n${actual_error}\n")
endif()
if(NOT actual_output STREQUAL expected_output)
  # Mark each line end so that trailing spaces can be seen.
  string(REPLACE "\n" "$\n" shown_expected "${expected_output}")
  string(REPLACE "\n" "$\n" shown_actual "${actual_output}")
  string(APPEND failures
    "standard output differs (each line shown ending in $)\n"
    "expected:\n${shown_expected}\nactual:\n${shown_actual}\n")
endif()

if(NOT failures STREQUAL "")
  list(JOIN command " " shown_command)
  # NOTICE prints the text as it is; FATAL_ERROR would reflow it.
  message(NOTICE "${shown_command}\n${failures}")
  message(FATAL_ERROR "output check failed")
endif()
