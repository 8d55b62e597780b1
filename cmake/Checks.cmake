# Quality checks that are switched on by option or run as their own targets.
# Included by the top-level CMakeLists.txt once the example targets exist.
# (clang-tidy and cppcheck run through CMAKE_CXX_CLANG_TIDY and
# CMAKE_CXX_CPPCHECK, which the analyze preset sets: clang-tidy reads
# .clang-tidy, and cppcheck leaves out functionConst, which asks for const
# member functions that some examples leave out on purpose.)

option(OFFICE_COVERAGE "Instrument for GCC coverage and add the 'coverage' target" OFF)

if(OFFICE_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "OFFICE_COVERAGE needs GCC, found ${CMAKE_CXX_COMPILER_ID}")
  endif()
  find_program(GCOVR_COMMAND gcovr REQUIRED)
  target_compile_options(office_options INTERFACE --coverage -O0)
  target_link_options(office_options INTERFACE --coverage)

  # Run after the tests: every line of the examples must have run, and every
  # branch of the class sources must have gone both ways.
  # The data files are searched for in this build tree alone: other build
  # trees beside it, such as the Windows one with its Wine prefix (which
  # links to /), are not this build's, and walking them can fail.
  set(gcovr_common ${GCOVR_COMMAND} --root ${CMAKE_SOURCE_DIR}
    --object-directory ${CMAKE_BINARY_DIR} --print-summary ${CMAKE_BINARY_DIR})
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

# "format-check" fails if any source differs from what clang-format makes of
# it. Without clang-format there is no such target, and configuring says so.
find_program(CLANG_FORMAT_COMMAND NAMES clang-format clang-format-14)
if(CLANG_FORMAT_COMMAND)
  add_custom_target(format-check
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/format_check.cmake
    COMMENT "Checking the formatting" VERBATIM)
else()
  message(STATUS "clang-format was not found, so there is no format-check target "
                 "(Debian: sudo apt-get install clang-format)")
endif()
