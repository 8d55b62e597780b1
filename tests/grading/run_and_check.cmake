# Runs a command and checks what it printed, its exit status, and, if FILE
# is given, what that file holds:
#
#   cmake -DSTATUS=zero|nonzero [-DPRINTED=<regex>@...] [-DNOT_PRINTED=<regex>@...]
#         [-DFILE=<file> -DHOLDS=<regex>@...] -P run_and_check.cmake -- <command>
#
# The regular expressions of each list are separated by "@" (a semicolon
# would split them where CMake passes them on).
# Each regular expression of PRINTED must match the command's output (its
# standard output and error together), none of NOT_PRINTED may, and each of
# HOLDS must match FILE's text. On any failure the output is shown.

cmake_minimum_required(VERSION 3.20)

foreach(list PRINTED NOT_PRINTED HOLDS)
  string(REPLACE "@" ";" ${list} "${${list}}")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../command_after_separator.cmake)
command_after_separator(command)
execute_process(COMMAND ${command} RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(failures "")
if(STATUS STREQUAL "zero" AND NOT status STREQUAL "0")
  string(APPEND failures "exit status was '${status}', expected 0\n")
elseif(STATUS STREQUAL "nonzero" AND status STREQUAL "0")
  string(APPEND failures "exit status was 0, expected a failure\n")
elseif(NOT STATUS MATCHES "^(zero|nonzero)$")
  message(FATAL_ERROR "STATUS must be zero or nonzero")
endif()
foreach(pattern IN LISTS PRINTED)
  if(NOT output MATCHES "${pattern}")
    string(APPEND failures "nothing printed matches '${pattern}'\n")
  endif()
endforeach()
foreach(pattern IN LISTS NOT_PRINTED)
  if(output MATCHES "${pattern}")
    string(APPEND failures "the output matches '${pattern}', which it must not\n")
  endif()
endforeach()
if(DEFINED FILE)
  if(NOT EXISTS "${FILE}")
    string(APPEND failures "${FILE} was not written\n")
  else()
    file(READ "${FILE}" held)
    foreach(pattern IN LISTS HOLDS)
      if(NOT held MATCHES "${pattern}")
        string(APPEND failures "nothing in ${FILE} matches '${pattern}'\n")
      endif()
    endforeach()
  endif()
endif()
if(NOT failures STREQUAL "")
  message(NOTICE "${output}")
  message(FATAL_ERROR "${failures}")
endif()
