# Quality checks that are switched on by option or run as their own targets.
# Included by the top-level CMakeLists.txt once the example targets exist.

option(OFFICE_ANALYZE "Run clang-tidy and cppcheck on the examples while compiling them" OFF)
option(OFFICE_COVERAGE "Instrument for GCC coverage and add the 'coverage' target" OFF)

if(OFFICE_ANALYZE)
  find_program(CLANG_TIDY_COMMAND NAMES clang-tidy clang-tidy-14 REQUIRED)
  find_program(CPPCHECK_COMMAND cppcheck REQUIRED)
  # clang-tidy reads .clang-tidy, which turns every finding into an error.
  # cppcheck's functionConst asks for const member functions, which
  # composition, one_to_one and many_to_many leave out on purpose.
  set_target_properties(${office_example_targets} PROPERTIES
    CXX_CLANG_TIDY "${CLANG_TIDY_COMMAND}"
    CXX_CPPCHECK "${CPPCHECK_COMMAND};--enable=warning,style,performance,portability;--inconclusive;--error-exitcode=1;--suppress=functionConst;--std=c++11;--quiet")
endif()

if(OFFICE_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "OFFICE_COVERAGE needs GCC, found ${CMAKE_CXX_COMPILER_ID}")
  endif()
  find_program(GCOVR_COMMAND gcovr REQUIRED)
  target_compile_options(office_options INTERFACE --coverage -O0)
  target_link_options(office_options INTERFACE --coverage)

  # Run after the tests: every line of the examples must have run, and every
  # branch of the class sources must have gone both ways.
  set(gcovr_common ${GCOVR_COMMAND} --root ${CMAKE_SOURCE_DIR}
    --object-directory ${CMAKE_BINARY_DIR} --print-summary)
  set(example_filters "")
  foreach(program IN LISTS office_programs)
    list(APPEND example_filters --filter ${CMAKE_SOURCE_DIR}/${program}/)
  endforeach()
  add_custom_target(coverage
    COMMAND ${gcovr_common} ${example_filters} --fail-under-line 100
    COMMAND ${gcovr_common} --branches --exclude-throw-branches
      --filter "${CMAKE_SOURCE_DIR}/[a-z_]+/src/"
      --fail-under-branch 100
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    USES_TERMINAL VERBATIM)
endif()

# "format-check" fails if any source differs from what clang-format makes of it.
find_program(CLANG_FORMAT_COMMAND NAMES clang-format clang-format-14)
if(CLANG_FORMAT_COMMAND)
  add_custom_target(format-check
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/format_check.cmake
    COMMENT "Checking the formatting" VERBATIM)
else()
  add_custom_target(format-check
    COMMAND ${CMAKE_COMMAND} -E echo
            "format-check needs clang-format, which was not found (Debian: apt-get install clang-format)"
    COMMAND ${CMAKE_COMMAND} -E false
    COMMENT "Checking the formatting" VERBATIM)
endif()
