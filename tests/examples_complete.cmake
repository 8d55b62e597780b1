# Checks that the examples are complete: each example in the list has its
# expected output and its README, and each folder that holds a main.cpp, and
# each expected output, belongs to an example in the list. Each thing
# missing is named. (The map's row for each example is checked by the test
# docs.README.lines_printed, and the folder itself by configuring.)
#
#   cmake -DSOURCE_DIR=<project> -DEXAMPLES=<name>,<name>,... -P examples_complete.cmake

cmake_minimum_required(VERSION 3.20)

string(REPLACE "," ";" examples "${EXAMPLES}")
set(expected_dir "${SOURCE_DIR}/tests/output/expected")
set(missing "")
foreach(example IN LISTS examples)
  if(NOT EXISTS "${expected_dir}/${example}.txt")
    string(APPEND missing "${example} has no expected output tests/output/expected/${example}.txt\n")
  endif()
  if(NOT EXISTS "${SOURCE_DIR}/${example}/README.md")
    string(APPEND missing "${example} has no README ${example}/README.md\n")
  endif()
endforeach()

file(GLOB mains RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*/main.cpp")
foreach(main IN LISTS mains)
  get_filename_component(folder "${main}" DIRECTORY)
  if(NOT folder IN_LIST examples)
    string(APPEND missing "the folder ${folder} holds a main.cpp, but is not in the list of "
                          "examples (office_programs in CMakeLists.txt)\n")
  endif()
endforeach()
file(GLOB outputs RELATIVE "${expected_dir}" "${expected_dir}/*.txt")
foreach(output IN LISTS outputs)
  string(REGEX REPLACE "\\.txt$" "" name "${output}")
  if(NOT name IN_LIST examples)
    string(APPEND missing "tests/output/expected/${output} is the output of no example in the list\n")
  endif()
endforeach()

if(NOT missing STREQUAL "")
  message(NOTICE "${missing}")
  message(FATAL_ERROR "the examples are not complete")
endif()
list(LENGTH examples count)
message(STATUS "each of the ${count} examples has its expected output and README, and "
               "every example folder and expected output is in the list")
