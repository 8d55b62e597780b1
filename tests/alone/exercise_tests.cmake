# Run by ctest as it starts (see CMakeLists.txt here), with ${alone}, the
# runner's command, ${cmake}, ${cmark}, the environment that names the
# cmark-gfm command, and ${timeout} set: adds a test for each line that the runner
# lists, "<name> <kind> <setup>", labelled exercises, with the standards
# build whose tree it reuses, if any, as its fixture.
execute_process(COMMAND ${cmake} -E env ${cmark} ${alone} exercises
  RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE error
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status STREQUAL "0")
  # The test says why the exercises cannot be listed.
  add_test(alone.exercises_listed ${alone} exercises)
  set_tests_properties(alone.exercises_listed PROPERTIES LABELS exercises ENVIRONMENT ${cmark})
  return()
endif()
string(REPLACE "\n" ";" listed "${listed}")
foreach(line IN LISTS listed)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 kind)
  list(GET fields 2 setup)
  add_test(${name} ${alone} ${name})
  # A whole build with the sanitizers costs the most, so it starts first;
  # an edit of main.cpp alone costs one compile, after its fixture.
  if(setup STREQUAL "-")
    set_tests_properties(${name} PROPERTIES LABELS exercises COST 8 ENVIRONMENT ${cmark}
                         ${timeout})
  else()
    set_tests_properties(${name} PROPERTIES LABELS exercises COST 1 ENVIRONMENT ${cmark}
                         ${timeout} FIXTURES_REQUIRED ${setup})
  endif()
endforeach()
