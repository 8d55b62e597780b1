# Run by ctest as it starts (see CMakeLists.txt here): adds a test
# <program>.exercise.<n> for each exercise that READER finds in each
# example's README, but for a leak exercise where VALGRIND is not set. The variables are set by the file that includes this
# one.

foreach(program IN LISTS PROGRAMS)
  set(readme "${SOURCE_DIR}/${program}/README.md")
  if(NOT EXISTS "${readme}")
    continue()  # which the test examples.complete reports
  endif()
  if(NOT EXISTS "${READER}")
    add_test(${program}.exercises_NOT_BUILT ${program}.exercises_NOT_BUILT)
    set_tests_properties(${program}.exercises_NOT_BUILT PROPERTIES LABELS exercises)
    continue()
  endif()
  # The reader prints the kind of each exercise, one line each.
  execute_process(COMMAND "${READER}" exercises "${readme}"
    RESULT_VARIABLE status OUTPUT_VARIABLE kinds OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status STREQUAL "0")
    add_test(${program}.exercises "${READER}" exercises "${readme}")
    set_tests_properties(${program}.exercises PROPERTIES LABELS exercises)
    continue()
  endif()
  string(REPLACE "\n" ";" kinds "${kinds}")
  set(exercise 0)
  foreach(kind IN LISTS kinds)
    math(EXPR exercise "${exercise} + 1")
    # A leak exercise runs under valgrind, which a build with the sanitizers,
    # or for another platform, has not.
    if(kind STREQUAL "leak" AND NOT VALGRIND)
      continue()
    endif()
    set(name ${program}.exercise.${exercise})
    add_test(${name} ${BUILD_EXAMPLE}
      "-DEXAMPLE_DIR=${SOURCE_DIR}/${program}"
      "-DWORK_DIR=${WORK_DIR}/${name}"
      "-DREADER=${READER}"
      "-DREADME=${readme}"
      "-DEXERCISE=${exercise}"
      "-DVALGRIND=${VALGRIND}"
      -P "${SCRIPT}")
    set_tests_properties(${name} PROPERTIES LABELS exercises)
  endforeach()
endforeach()
