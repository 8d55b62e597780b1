# Builds one folder in the place of an example, and runs that example's
# tests on it: what the mine workflow does for each folder under mine/, and
# grade.cmake for each student's folder.
#
#   cmake -DPROJECT_DIR=<project> -DEXAMPLE=<example> -DFOLDER=<folder>
#         -DWORK_DIR=<folder> -DRESULT=<file> [-DJUNIT=<file>]
#         [-DSTANDARDS=ON] [-DTIMEOUT=<s>] [-DSLOW_TIMEOUT=<s>]
#         [-DTEST_JOBS=<n>] [-DBUILD_JOBS=<n>] [-DGENERATOR=<name>]
#         [-DCXX=<compiler>] [-DVALGRIND=<valgrind>] [-DCMAKE_ARGS=<a|b|...>]
#         [-DSHOW=ON] -P check_folder.cmake
#
# The project is configured in WORK_DIR/build with the example's folder
# option (OFFICE_<EXAMPLE>_DIR) naming FOLDER, warnings reported but not made
# errors, and Debug, so that valgrind names lines. Then, each step only if
# the one before it went through:
#   1. the example's interface probe (tests/interface) is compiled: each
#      member that the folder lacks or declares otherwise is named, in one
#      line, and the folder counts as not built;
#   2. the example's program and unit-test program are built, and nothing
#      else of the project;
#   3. the example's tests run, all at once: its unit and output tests,
#      each stopped after TIMEOUT seconds (10 if not given), and its
#      valgrind tests and, with STANDARDS, its builds alone as each
#      standard, each stopped after SLOW_TIMEOUT seconds (60 if not given).
# RESULT is written as CMake code that sets result_built (yes or no),
# result_passed, result_failed, result_failing (the names of the tests that
# failed, a list), result_message (the first message of the first failure)
# and result_tool_error (what is missing, if a tool is: then nothing is
# graded). JUNIT, if given, gets the tests' results as JUnit XML; a folder
# that is not built gets one failed test case, <example>.build.
# With SHOW, each test is printed as it is meant for a learner: passed or
# failed, the test's name in words, and what a failed test reported.
# The script exits 0 only if the folder is built and every test passes.

# 3.21: ctest --output-junit.
cmake_minimum_required(VERSION 3.21)

foreach(required PROJECT_DIR EXAMPLE FOLDER WORK_DIR RESULT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
foreach(setting TIMEOUT|10 SLOW_TIMEOUT|60 TEST_JOBS|1 STANDARDS|OFF SHOW|OFF)
  string(REPLACE "|" ";" setting "${setting}")
  list(GET setting 0 name)
  list(GET setting 1 default)
  if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
    set(${name} ${default})
  endif()
endforeach()

set(binary "${WORK_DIR}/build")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(log_file "${WORK_DIR}/log.txt")
file(WRITE "${log_file}" "")

# Prints a line for a learner, with SHOW, and keeps it in the log.
function(say)
  string(CONCAT text ${ARGV})
  if(SHOW)
    message(NOTICE "${text}")
  endif()
  file(APPEND "${log_file}" "${text}\n")
endfunction()

# XML's own characters, escaped; and back.
function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(xml_unescape text out)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The result, written once, at the end, whatever the end is.
set(result_built no)
set(result_passed 0)
set(result_failed 0)
set(result_failing "")
set(result_message "")
set(result_tool_error "")
function(finish)
  set(text "")
  foreach(name built passed failed failing message tool_error)
    string(APPEND text "set(result_${name} [==[${result_${name}}]==])\n")
  endforeach()
  file(WRITE "${RESULT}" "${text}")
endfunction()

# Stops with the folder not built: the reason goes into the result, and into
# the JUnit file as the one failed test case <example>.build, with the log.
function(not_built reason log)
  set(result_message "${reason}")
  finish()
  if(DEFINED JUNIT)
    xml_escape("${reason}" escaped_reason)
    xml_escape("${log}" escaped_log)
    file(WRITE "${JUNIT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<testsuite name=\"${EXAMPLE}\" tests=\"1\" failures=\"1\" disabled=\"0\" skipped=\"0\">
\t<testcase name=\"${EXAMPLE}.build\" classname=\"${EXAMPLE}.build\" time=\"0\" status=\"fail\">
\t\t<failure message=\"${escaped_reason}\"/>
\t\t<system-out>${escaped_log}</system-out>
\t</testcase>
</testsuite>
")
  endif()
  message(FATAL_ERROR "${EXAMPLE} from ${FOLDER} is not built: ${reason}")
endfunction()

# Stops with no grade at all: a tool that the tests need is missing.
function(tool_missing reason)
  set(result_tool_error "${reason}")
  finish()
  message(FATAL_ERROR "${reason}")
endfunction()

# The compiler's warnings, reported, as they do not stop the build.
function(report_warnings log)
  string(REGEX MATCHALL "[^\n]*warning: [^\n]*" warnings "${log}")
  list(REMOVE_DUPLICATES warnings)
  foreach(warning IN LISTS warnings)
    say("  warning (not an error here): ${warning}")
  endforeach()
endfunction()

# The first line of a build's log that says "error", for the summary.
function(first_error log out)
  string(REGEX MATCH "[^\n]*(error|Error)[^\n]*" line "${log}")
  string(STRIP "${line}" line)
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Shows at most the first 40 lines of a log.
function(show_log log)
  string(REGEX MATCHALL "[^\n]*\n|[^\n]+$" lines "${log}")
  set(shown "")
  set(count 0)
  foreach(line IN LISTS lines)
    math(EXPR count "${count} + 1")
    if(count GREATER 40)
      string(APPEND shown "  ... (the whole log is in ${log_file})\n")
      break()
    endif()
    string(APPEND shown "  ${line}")
  endforeach()
  say("${shown}")
endfunction()

if(NOT IS_DIRECTORY "${FOLDER}")
  not_built("${FOLDER} is not a folder" "")
endif()

# 0. Configure.
string(TOUPPER "${EXAMPLE}" upper)
set(configure ${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${binary}"
    -DCMAKE_BUILD_TYPE=Debug
    "-DOFFICE_${upper}_DIR=${FOLDER}"
    -DOFFICE_TEST_ALONE=${STANDARDS}
    -DOFFICE_SLOW_TEST_TIMEOUT=${SLOW_TIMEOUT}
    -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF)
if(DEFINED GENERATOR AND NOT GENERATOR STREQUAL "" AND NOT EXISTS "${binary}/CMakeCache.txt")
  list(APPEND configure -G "${GENERATOR}")
endif()
if(DEFINED CXX AND NOT CXX STREQUAL "")
  list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX}")
endif()
if(DEFINED VALGRIND AND NOT VALGRIND STREQUAL "")
  list(APPEND configure "-DVALGRIND_COMMAND=${VALGRIND}")
endif()
if(DEFINED CMAKE_ARGS AND NOT CMAKE_ARGS STREQUAL "")
  string(REPLACE "|" ";" extra "${CMAKE_ARGS}")
  list(APPEND configure ${extra})
endif()
execute_process(COMMAND ${configure}
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(APPEND "${log_file}" "${log}")
if(NOT status STREQUAL "0")
  say("  ${EXAMPLE} cannot be configured from ${FOLDER}, and CMake says:")
  show_log("${log}")
  first_error("${log}" reason)
  not_built("configuring failed: ${reason}" "${log}")
endif()
# The tools that the tests need, which the project only warns about when
# they are missing: without them, tests would be left out, not failed.
if(log MATCHES "GoogleTest was not found")
  tool_missing("GoogleTest was not found, so ${EXAMPLE}'s unit tests cannot run "
               "(Debian, Ubuntu: sudo apt-get install libgtest-dev)")
endif()
if(log MATCHES "valgrind was not found")
  tool_missing("valgrind was not found, so ${EXAMPLE}'s valgrind tests cannot run "
               "(Debian, Ubuntu: sudo apt-get install valgrind)")
endif()

set(build ${CMAKE_COMMAND} --build "${binary}")
if(DEFINED BUILD_JOBS AND NOT BUILD_JOBS STREQUAL "")
  list(APPEND build --parallel ${BUILD_JOBS})
endif()

# 1. The interface probe: one line for each member that differs.
if(EXISTS "${PROJECT_DIR}/tests/interface/${EXAMPLE}.cpp")
  execute_process(COMMAND ${build} --target ${EXAMPLE}_interface
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(APPEND "${log_file}" "${log}")
  if(NOT status STREQUAL "0")
    string(REGEX MATCHALL "error: [^\n]*interface: [^\"\n]*" lines "${log}")
    set(members "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ".*interface: " "" member "${line}")
      list(APPEND members "${member}")
    endforeach()
    list(REMOVE_DUPLICATES members)
    if(NOT members STREQUAL "")
      foreach(member IN LISTS members)
        say("  interface: ${member}")
      endforeach()
      say("  The tests use each of these members as the example declares it, so they "
          "were not built.")
      list(GET members 0 first)
      list(LENGTH members count)
      set(reason "interface: ${first}")
      if(count GREATER 1)
        math(EXPR others "${count} - 1")
        string(APPEND reason " (and ${others} more)")
      endif()
      not_built("${reason}" "${log}")
    endif()
    # Any other error, such as a class that is not declared, or a header
    # that does not compile, is the compiler's, shown from the probe alone,
    # not from the tests.
    # A class that is not declared at all is named once, not in each of
    # the errors it causes.
    string(REGEX MATCHALL "error: (‘|')[A-Za-z_][A-Za-z_0-9]*(’|') (was not declared|has not been declared)|error: (use of undeclared identifier|unknown type name) '[A-Za-z_][A-Za-z_0-9]*'"
           undeclared "${log}")
    set(classes "")
    foreach(line IN LISTS undeclared)
      string(REGEX REPLACE "^error: [^‘']*(‘|')([A-Za-z_0-9]*).*$" "\\2" class "${line}")
      list(APPEND classes "${class}")
    endforeach()
    list(REMOVE_DUPLICATES classes)
    if(NOT classes STREQUAL "")
      foreach(class IN LISTS classes)
        say("  interface: class ${class} is not declared in the headers that the tests include")
      endforeach()
      list(GET classes 0 first)
      not_built("interface: class ${first} is not declared" "${log}")
    endif()
    say("  ${EXAMPLE}'s classes, as the tests include them, do not compile, and the compiler says:")
    string(REGEX MATCHALL "[^\n]*error[^\n]*\n" messages "${log}")
    list(JOIN messages "" messages)
    show_log("${messages}")
    first_error("${log}" reason)
    not_built("${reason}" "${log}")
  endif()
endif()

# 2. The program and its unit tests, and nothing else.
set(targets ${EXAMPLE})
set(has_unit_tests FALSE)
if(EXISTS "${PROJECT_DIR}/tests/unit/${EXAMPLE}_test.cpp")
  list(APPEND targets ${EXAMPLE}_test)
  set(has_unit_tests TRUE)
endif()
execute_process(COMMAND ${build} --target ${targets}
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(APPEND "${log_file}" "${log}")
report_warnings("${log}")
if(NOT status STREQUAL "0")
  say("  ${EXAMPLE} from ${FOLDER} does not build, and the compiler says:")
  string(REGEX MATCHALL "[^\n]*(error|warning|note|required from|In [a-z]+ |At global)[^\n]*\n"
         messages "${log}")
  list(JOIN messages "" messages)
  show_log("${messages}")
  first_error("${log}" reason)
  not_built("${reason}" "${log}")
endif()
set(result_built yes)

# 3. The tests, all in one ctest run, so that a test that waits out its
# limit holds up no other: the unit and output tests with the limit that
# --timeout gives, the slow ones with the limit that configuring gave them
# (OFFICE_SLOW_TEST_TIMEOUT).
set(labels unit output valgrind)
if(STANDARDS)
  list(APPEND labels standards)
endif()
list(JOIN labels "|" labels)
set(runs "${labels}|${TIMEOUT}")
# The limit that stopped a test, from its name.
function(limit_of name out)
  if(name MATCHES "_under_valgrind$" OR name MATCHES "\\.alone\\.cxx[0-9]+$")
    set(${out} ${SLOW_TIMEOUT} PARENT_SCOPE)
  else()
    set(${out} ${TIMEOUT} PARENT_SCOPE)
  endif()
endfunction()

# The learner's words for a test's name: the project's own tests of a
# program, by their names; a GoogleTest test, its CamelCase split into words.
string(REPLACE "_" ";" parts "${EXAMPLE}")
set(camel "")
foreach(part IN LISTS parts)
  string(SUBSTRING "${part}" 0 1 initial)
  string(SUBSTRING "${part}" 1 -1 rest)
  string(TOUPPER "${initial}" initial)
  string(APPEND camel "${initial}${rest}")
endforeach()
function(words_of camel_text out)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1 \\2" text "${camel_text}")
  string(REGEX REPLACE "([A-Z])([A-Z][a-z])" "\\1 \\2" text "${text}")
  string(REGEX REPLACE "([A-Za-z])([0-9])" "\\1 \\2" text "${text}")
  string(REPLACE "_" " " text "${text}")
  string(TOLOWER "${text}" text)
  # A name cannot hold an apostrophe: TheSecretarysSide is the secretary's.
  string(REPLACE "secretarys" "secretary's" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(test_words name out)
  string(REGEX REPLACE "^${EXAMPLE}\\." "" short "${name}")
  set(known
    "output|prints exactly the expected lines"
    "output_with_arguments|prints exactly the expected lines, given arguments that it ignores"
    "output_to_full_device|says it cannot write, and exits 1, when its output device is full"
    "output_closed|says it cannot write, and exits 1, when its output is closed"
    "output_under_valgrind|the program runs under valgrind with no memory error and no leak"
    "unit_tests_under_valgrind|the unit tests run under valgrind with no memory error and no leak")
  foreach(row IN LISTS known)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 key)
    list(GET row 1 words)
    if(short STREQUAL key)
      set(${out} "${words}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(short MATCHES "^alone\\.cxx([0-9]+)$")
    set(${out} "builds on its own as C++${CMAKE_MATCH_1} and prints exactly its lines" PARENT_SCOPE)
    return()
  endif()
  # GoogleTest: [Instance/]Suite.Test[/Parameter], or Instance.Test<Type>.
  set(type "")
  string(FIND "${short}" "<" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${short}" ${at} -1 type)
    string(SUBSTRING "${short}" 0 ${at} short)
    string(REGEX REPLACE "^<(.*)>$" "\\1" type "${type}")
    string(REPLACE "(anonymous namespace)::" "" type "${type}")
    string(REGEX REPLACE "[A-Za-z_]+::" "" type "${type}")
  endif()
  string(REGEX REPLACE "^[^.]*/" "" short "${short}")
  string(REPLACE "." ";" pieces "${short}")
  list(LENGTH pieces count)
  if(count LESS 2)
    words_of("${short}" text)
    set(${out} "${text}" PARENT_SCOPE)
    return()
  endif()
  list(GET pieces 0 suite)
  list(GET pieces 1 test)
  set(parameter "")
  if(test MATCHES "^([^/]*)/(.*)$")
    set(test "${CMAKE_MATCH_1}")
    words_of("${CMAKE_MATCH_2}" parameter)
  endif()
  string(REGEX REPLACE "^${camel}" "" suite "${suite}")
  words_of("${suite}" group)
  words_of("${test}" text)
  if(NOT group STREQUAL "")
    set(text "${group}: ${text}")
  endif()
  if(NOT parameter STREQUAL "")
    string(APPEND text " (${parameter})")
  endif()
  if(NOT type STREQUAL "")
    string(APPEND text " (${type})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# What a failed test printed that says why: GoogleTest's own framing and
# the lines of a test that passed are left out.
function(failure_lines output out)
  string(REGEX MATCHALL "[^\n]+" lines "${output}")
  set(kept "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(Running main|Note: Google Test filter|\\[==========\\]|\\[----------\\]|\\[ RUN      \\]|\\[       OK \\]|\\[  PASSED  \\]|\\[  FAILED  \\]|\\[  SKIPPED \\]|  YOU HAVE)"
       OR line MATCHES ": Failure$" OR line MATCHES "^ *[0-9]+ FAILED TESTS?$")
      continue()
    endif()
    list(APPEND kept "${line}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

set(junit_suites "")
set(ran 0)
set(unit_count 0)
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" run "${run}")
  list(POP_BACK run seconds)
  list(JOIN run "|" labels)
  set(junit_part "${WORK_DIR}/junit-${seconds}.xml")
  file(REMOVE "${junit_part}")
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${binary}"
                          -R "^${EXAMPLE}\\." -L "^(${labels})$"
                          --timeout ${seconds} -j ${TEST_JOBS} --output-junit "${junit_part}"
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(APPEND "${log_file}" "${log}")
  if(NOT EXISTS "${junit_part}")
    continue()
  endif()
  # The tests that ran past their time: ctest's JUnit does not say, its
  # console does.
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+ \\.*\\*\\*\\*Timeout" timeouts "${log}")
  set(timed_out "")
  foreach(line IN LISTS timeouts)
    string(REGEX REPLACE "^Test +#[0-9]+: (.+) \\.*\\*\\*\\*Timeout$" "\\1" name "${line}")
    list(APPEND timed_out "${name}")
  endforeach()
  file(READ "${junit_part}" xml)
  # Each test case, in the order ctest ran them.
  set(position 0)
  set(rewritten "")
  while(TRUE)
    string(SUBSTRING "${xml}" ${position} -1 rest)
    string(FIND "${rest}" "<testcase " start)
    if(start EQUAL -1)
      string(APPEND rewritten "${rest}")
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${start} before)
    string(APPEND rewritten "${before}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "</testcase>" end)
    math(EXPR end "${end} + 11")
    string(SUBSTRING "${rest}" 0 ${end} case)
    math(EXPR position "${position} + ${start} + ${end}")
    string(REGEX MATCH "name=\"([^\"]*)\"" ignored "${case}")
    xml_unescape("${CMAKE_MATCH_1}" name)
    string(REGEX MATCH "status=\"([^\"]*)\"" ignored "${case}")
    set(status "${CMAKE_MATCH_1}")
    string(REGEX MATCH "<system-out>(.*)</system-out>" ignored "${case}")
    xml_unescape("${CMAKE_MATCH_1}" output)
    math(EXPR ran "${ran} + 1")
    if(name MATCHES "^${EXAMPLE}\\.[A-Z]")
      math(EXPR unit_count "${unit_count} + 1")
    endif()
    test_words("${name}" words)
    if(status STREQUAL "run")
      math(EXPR result_passed "${result_passed} + 1")
      say("  passed     ${words}")
    else()
      math(EXPR result_failed "${result_failed} + 1")
      string(REPLACE ";" "," listed "${name}")
      if(name IN_LIST timed_out)
        limit_of("${name}" seconds)
        set(why "timed out after ${seconds} s")
        # Older ctest leaves the message empty, newer ones write "Timeout".
        string(REGEX REPLACE "<failure message=\"[^\"]*\"/>"
               "<failure message=\"Timeout after ${seconds} s\"/>" case "${case}")
        say("  TIMED OUT  ${words}")
        say("             (stopped after ${seconds} s: a loop that never ends?)")
        list(APPEND result_failing "${listed} (timed out)")
      else()
        failure_lines("${output}" lines)
        if(status STREQUAL "notrun")
          set(lines "did not run")
        endif()
        say("  FAILED     ${words}")
        set(count 0)
        foreach(line IN LISTS lines)
          math(EXPR count "${count} + 1")
          if(count GREATER 8)
            say("             ...")
            break()
          endif()
          say("             ${line}")
        endforeach()
        list(SUBLIST lines 0 3 first_lines)
        list(JOIN first_lines " / " why)
        list(APPEND result_failing "${listed}")
      endif()
      if(result_message STREQUAL "")
        string(REPLACE ";" "," why "${why}")
        string(REGEX REPLACE "[ \t]+" " " why "${why}")
        set(result_message "${name}: ${why}")
      endif()
    endif()
    string(APPEND rewritten "${case}")
  endwhile()
  string(REGEX REPLACE "^<\\?xml[^>]*>\n?" "" rewritten "${rewritten}")
  string(APPEND junit_suites "${rewritten}")
endforeach()

# Tests left out are never a pass: a program with unit tests must have had
# them run.
if(has_unit_tests AND unit_count EQUAL 0)
  tool_missing("none of ${EXAMPLE}'s unit tests ran: is GoogleTest installed?")
endif()
if(ran EQUAL 0)
  tool_missing("none of ${EXAMPLE}'s tests ran")
endif()

if(DEFINED JUNIT)
  file(WRITE "${JUNIT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n${junit_suites}</testsuites>\n")
endif()
finish()
math(EXPR total "${result_passed} + ${result_failed}")
say("  ${result_passed} of ${total} tests passed.")
if(NOT result_failed EQUAL 0)
  message(FATAL_ERROR "${result_failed} of ${EXAMPLE}'s tests failed on ${FOLDER}")
endif()
