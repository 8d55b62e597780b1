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
# it, naming each, and says to build "format-fix", which formats the same
# sources in place (tools/office/format.py finds them when it runs). Without
# clang-format, or Python, there are no such targets, and configuring says so.
find_program(CLANG_FORMAT_COMMAND NAMES clang-format clang-format-14)
if(CLANG_FORMAT_COMMAND AND office_have_python)
  set(format ${office_python} office.format --clang-format ${CLANG_FORMAT_COMMAND})
  add_custom_target(format-check
    COMMAND ${format} "--fix-command=cmake --build ${CMAKE_BINARY_DIR} --target format-fix"
            check
    COMMENT "Checking the formatting" VERBATIM)
  add_custom_target(format-fix COMMAND ${format} fix
    COMMENT "Formatting every source in place" VERBATIM)
else()
  message(STATUS "clang-format or Python 3 was not found, so there are no format-check and "
                 "format-fix targets (Debian: sudo apt-get install clang-format python3)")
endif()
