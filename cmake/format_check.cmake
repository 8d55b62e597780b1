# Fails if any source differs from what clang-format makes of it. The sources
# are found when the check runs, so a new file is checked without a new
# configure.
#
#   cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<project> -P format_check.cmake

cmake_minimum_required(VERSION 3.20)

file(GLOB sources
  ${SOURCE_DIR}/*/main.cpp
  ${SOURCE_DIR}/*/include/*.h
  ${SOURCE_DIR}/*/src/*.cpp
  ${SOURCE_DIR}/tests/*/*.cpp
  ${SOURCE_DIR}/tests/*/*.h
  ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/bench/*.h)
list(LENGTH sources count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "clang-format would change the sources above")
endif()
message(STATUS "clang-format: ${count} sources are formatted")
