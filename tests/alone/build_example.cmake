# Copies one example folder into the build tree, configures and builds the
# copy on its own, and checks what its program does.
#
#   cmake -DEXAMPLE_DIR=<folder> -DWORK_DIR=<folder> -DCHECK=<python3 -m office.check, its words separated by "|">
#         [-DPROGRAM=<name>] [-DEXPECTED=<file>] [-DREADER=<readme_facts> -DREADME=<file> -DEXERCISE=<n>]
#         [-DLINE_END=LF|CRLF] [-DEMULATOR=<command>]
#         [-DGENERATOR=<name>] [-DMAKE_PROGRAM=<path>] [-DTOOLCHAIN=<file>]
#         [-DCXX=<compiler>] [-DSTANDARD=<n>] [-DCXX_FLAGS=<flags>]
#         [-DLINKER_FLAGS=<flags>] [-DSANITIZER_FLAGS=<flags>]
#         [-DWARNINGS_AS_ERRORS=ON|OFF] [-DEXECUTABLE_SUFFIX=<suffix>]
#         [-DVALGRIND=<command>]
#         -P build_example.cmake
#
# Without an exercise, the program must print exactly what EXPECTED holds,
# and each source must have been compiled as STANDARD, if given.
# With exercise <n> of README, as READER reads it, its edits are made to the
# copy first, and its kind says what must happen:
#   output      the program prints exactly the answer, and exits 0;
#   finding     built with SANITIZER_FLAGS, the program fails, and its
#               standard error names the answer;
#   leak        run under VALGRIND, its words separated by "|", the program
#               fails, and valgrind's report names the answer;
#   no-compile  the copy configures, but does not build, and the build's
#               messages match the exercise's diagnostic.
#
# The copy and its build tree stay in WORK_DIR between runs: a file of the
# copy is written only when its contents change, and the copy is configured
# again only when the settings change, so a second run with nothing changed
# builds nothing.
#
# The program is PROGRAM, or else the folder's name, with EXECUTABLE_SUFFIX
# (".exe" for Windows). A command given in EMULATOR, its words separated by
# "|", runs it, as the build's cross-compiling emulator does. The flags
# replace the copy's defaults, so they must include any that a toolchain file
# would give; WARNINGS_AS_ERRORS becomes the copy's
# CMAKE_COMPILE_WARNING_AS_ERROR.

cmake_minimum_required(VERSION 3.20)

foreach(required EXAMPLE_DIR WORK_DIR CHECK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(DEFINED PROGRAM)
  set(program "${PROGRAM}")
else()
  get_filename_component(program "${EXAMPLE_DIR}" NAME)
endif()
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

# The example's files, by path within the folder, build trees left out.
file(GLOB_RECURSE files RELATIVE "${EXAMPLE_DIR}" "${EXAMPLE_DIR}/*")
list(FILTER files EXCLUDE REGEX "^build")
foreach(file IN LISTS files)
  file(READ "${EXAMPLE_DIR}/${file}" "contents_${file}")
endforeach()

set(kind output)
if(DEFINED EXERCISE)
  execute_process(COMMAND "${READER}" exercise "${README}" ${EXERCISE}
    RESULT_VARIABLE status OUTPUT_VARIABLE exercise ERROR_VARIABLE error)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${error}")
  endif()
  string(JSON kind GET "${exercise}" kind)
  string(JSON heading GET "${exercise}" heading)
  set(where "exercise ${EXERCISE} of ${README} (\"${heading}\")")
  # Each edit replaces text that occurs exactly once in its file.
  string(JSON edits LENGTH "${exercise}" edits)
  math(EXPR last "${edits} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${exercise}" edits ${i} file)
    string(JSON before GET "${exercise}" edits ${i} before)
    string(JSON after GET "${exercise}" edits ${i} after)
    if(NOT DEFINED "contents_${file}")
      message(FATAL_ERROR "${where} edits ${file}, which is not a file of ${EXAMPLE_DIR}")
    endif()
    set(text "${contents_${file}}")
    string(FIND "${text}" "${before}" first)
    string(FIND "${text}" "${before}" final REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL final)
      message(FATAL_ERROR "${where}: the text to replace must occur exactly once in "
                          "${file}; it is:\n${before}")
    endif()
    string(REPLACE "${before}" "${after}" "contents_${file}" "${text}")
  endforeach()
  string(JSON answer GET "${exercise}" answer)
  string(JSON diagnostic GET "${exercise}" diagnostic)
  if(kind STREQUAL "output")
    set(EXPECTED "${WORK_DIR}/expected.txt")
    file(WRITE "${EXPECTED}" "${answer}")
  elseif(kind STREQUAL "finding")
    string(APPEND CXX_FLAGS " ${SANITIZER_FLAGS}")
    string(APPEND LINKER_FLAGS " ${SANITIZER_FLAGS}")
  endif()
elseif(NOT DEFINED EXPECTED)
  message(FATAL_ERROR "EXPECTED is not set")
endif()

# The copy: each file written only if it differs, and any file that is no
# longer in the example removed.
foreach(file IN LISTS files)
  set(target "${source}/${file}")
  if(EXISTS "${target}")
    file(READ "${target}" current)
    if(current STREQUAL "${contents_${file}}")
      continue()
    endif()
  endif()
  file(WRITE "${target}" "${contents_${file}}")
endforeach()
file(GLOB_RECURSE copied RELATIVE "${source}" "${source}/*")
foreach(file IN LISTS copied)
  if(NOT file IN_LIST files)
    file(REMOVE "${source}/${file}")
  endif()
endforeach()

set(configure ${CMAKE_COMMAND} -S "${source}" -B "${binary}" -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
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
# Configured again only when the settings differ from the last run's.
set(settings_file "${WORK_DIR}/settings.txt")
set(last_settings "")
if(EXISTS "${settings_file}" AND EXISTS "${binary}/CMakeCache.txt")
  file(READ "${settings_file}" last_settings)
endif()
if(NOT last_settings STREQUAL "${configure}")
  file(REMOVE_RECURSE "${binary}")
  run_step("configuring ${program}" ${configure})
  file(WRITE "${settings_file}" "${configure}")
endif()

if(kind STREQUAL "no-compile")
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${binary}"
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(status STREQUAL "0")
    message(FATAL_ERROR "${where} must not compile, but it built")
  endif()
  if(NOT log MATCHES "${diagnostic}")
    message(NOTICE "${log}")
    message(FATAL_ERROR "${where} failed to build, but without a message that matches "
                        "'${diagnostic}'; the build's messages are above")
  endif()
  return()
endif()
run_step("building ${program}" ${CMAKE_COMMAND} --build "${binary}")

# Each source compiled as the standard asked for: the compile commands name
# it, in the spelling of the compiler at hand (C++20 is c++2a to older ones).
if(DEFINED STANDARD AND NOT STANDARD STREQUAL "")
  set(spellings 11 0x 14 1y 17 1z 20 2a 23 2b)
  list(FIND spellings ${STANDARD} at)
  math(EXPR at "${at} + 1")
  list(GET spellings ${at} other)
  file(READ "${binary}/compile_commands.json" commands)
  string(REGEX MATCHALL "-std=[^ \"]*" used "${commands}")
  list(REMOVE_DUPLICATES used)
  if(used STREQUAL "" OR NOT used MATCHES "^-std=(c|gnu)\\+\\+(${STANDARD}|${other})$")
    message(FATAL_ERROR "${program} was asked for C++${STANDARD}, but compiled with "
                        "'${used}'")
  endif()
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(run ${emulator} "${binary}/${program}${EXECUTABLE_SUFFIX}")
if(kind STREQUAL "leak")
  if(NOT VALGRIND)
    message(FATAL_ERROR "${where} is checked under valgrind, and VALGRIND is not set")
  endif()
  string(REPLACE "|" ";" valgrind "${VALGRIND}")
  set(run ${valgrind} ${run})
endif()
if(kind STREQUAL "finding" OR kind STREQUAL "leak")
  string(STRIP "${answer}" finding)
  execute_process(COMMAND ${run}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  string(FIND "${errors}" "${finding}" found)
  if(status STREQUAL "0" OR found EQUAL -1)
    message(NOTICE "${errors}")
    message(FATAL_ERROR "${where}: the program must fail and report '${finding}'; "
                        "it exited with '${status}'")
  endif()
  return()
endif()
string(REPLACE "|" ";" check "${CHECK}")
run_step("checking the output of ${program}"
  ${check} --stdout ${EXPECTED} --line-end ${LINE_END} -- ${run})
