# Runs a check on a case it must reject, and passes only if the check both
# exits with a non-zero status and says why, in words that MESSAGE matches
# (as the check printed them, or with its line breaks read as spaces).
#
#   cmake -DMESSAGE=<regular expression> -P expect_failure.cmake -- <command>

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED MESSAGE)
  message(FATAL_ERROR "MESSAGE is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/command_after_separator.cmake)
command_after_separator(command)

execute_process(COMMAND ${command}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status STREQUAL "0")
  message(NOTICE "${output}")
  message(FATAL_ERROR "the check accepted what it must reject (exit status 0)")
endif()
# CMake wraps a long message of a script, where the line breaks depend on
# the length of the paths in it; so the message is also looked for with
# each run of white space read as one space.
string(REGEX REPLACE "[ \t\r\n]+" " " flat_output "${output}")
if(NOT output MATCHES "${MESSAGE}" AND NOT flat_output MATCHES "${MESSAGE}")
  message(NOTICE "${output}")
  message(FATAL_ERROR "the check rejected the case (exit status ${status}) "
                      "without saying '${MESSAGE}'")
endif()
