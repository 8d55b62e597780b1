# Runs a program and checks, byte for byte, what it wrote to standard output
# and standard error, and its exit status.
#
#   cmake -DEXPECTED=<file> [-DEXPECTED_ERROR=<file>] [-DEXPECTED_STATUS=<n>]
#         [-DLINE_END=LF|CRLF] -P check_output.cmake -- <program> [<argument>...]
#
# EXPECTED holds the exact standard output, EXPECTED_ERROR the exact standard
# error (empty if not given), and EXPECTED_STATUS the exit status (0 if not
# given). Both files are written with LF line ends; LINE_END=CRLF expects each
# of their line ends as CR LF, as a program built for Windows writes them.
#
# The program's streams go to files, not to CMake variables, because a
# variable would have its CR LF line ends turned into LF. The comparison is
# of the bytes, so a missing or extra trailing space fails, and so does a
# line end of the other kind.

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED EXPECTED)
  message(FATAL_ERROR "EXPECTED is not set")
endif()
if(NOT DEFINED EXPECTED_STATUS)
  set(EXPECTED_STATUS 0)
endif()
if(NOT DEFINED LINE_END)
  set(LINE_END LF)
endif()
if(NOT LINE_END MATCHES "^(LF|CRLF)$")
  message(FATAL_ERROR "LINE_END must be LF or CRLF, not '${LINE_END}'")
endif()

# Everything after "--" is the command to run.
include(${CMAKE_CURRENT_LIST_DIR}/../command_after_separator.cmake)
command_after_separator(command)

# Reads an expected file, or nothing if no file is named, as hex digits with
# the line ends that LINE_END asks for.
function(read_expected file out_hex out_text)
  set(text "")
  if(NOT file STREQUAL "")
    file(READ "${file}" text)
  endif()
  if(LINE_END STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  string(HEX "${text}" hex)
  set(${out_hex} "${hex}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# Shows a text with each line end marked, so that trailing spaces and carriage
# returns can be seen.
function(show text out)
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "$\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_expected("${EXPECTED}" expected_output_hex expected_output)
if(DEFINED EXPECTED_ERROR)
  read_expected("${EXPECTED_ERROR}" expected_error_hex expected_error)
else()
  read_expected("" expected_error_hex expected_error)
endif()

# A folder of its own for each distinct check, so that checks running in
# parallel do not share files; it goes again once the streams are read.
string(MD5 run_id "${command};${EXPECTED};${EXPECTED_ERROR};${EXPECTED_STATUS};${LINE_END}")
set(run_dir "${CMAKE_CURRENT_BINARY_DIR}/check_output-${run_id}")
file(MAKE_DIRECTORY "${run_dir}")
execute_process(
  COMMAND ${command}
  RESULT_VARIABLE status
  OUTPUT_FILE "${run_dir}/stdout"
  ERROR_FILE "${run_dir}/stderr")
file(READ "${run_dir}/stdout" actual_output_hex HEX)
file(READ "${run_dir}/stderr" actual_error_hex HEX)
file(READ "${run_dir}/stdout" actual_output)
file(READ "${run_dir}/stderr" actual_error)
file(REMOVE_RECURSE "${run_dir}")

set(failures "")
if(NOT status STREQUAL EXPECTED_STATUS)
  string(APPEND failures "exit status was '${status}', expected ${EXPECTED_STATUS}\n")
endif()
if(NOT actual_error_hex STREQUAL expected_error_hex)
  show("${expected_error}" shown_expected)
  show("${actual_error}" shown_actual)
  string(APPEND failures
    "standard error differs (each line shown ending in $)\n"
    "expected:\n${shown_expected}\nactual:\n${shown_actual}\n")
endif()
if(NOT actual_output_hex STREQUAL expected_output_hex)
  show("${expected_output}" shown_expected)
  show("${actual_output}" shown_actual)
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
