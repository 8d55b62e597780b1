# Writes a class of student folders, each a copy of one_to_one_in_step, for
# the grading tests and for timing grade.cmake:
#
#   cmake -DPROJECT_DIR=<project> -DOUT=<folder> [-DCORRECT=<n>] [-DBUGGY=<n>]
#         [-DRENAMED=<n>] [-DWARNING=<n>] [-DENDLESS=<n>] [-DMISPRINTING=<n>]
#         [-DNESTED=ON]
#         -P make_submissions.cmake
#
# correct_<i> is the example as it is; buggy_<i>'s office forgets to unlink
# its secretary as it ends; renamed_<i> calls Secretary::removeOffice
# dropOffice; warning_<i> is correct but for a variable it never uses, which
# the compiler warns about; endless_<i>'s office loops forever when a
# secretary is added to it while it has another; misprinting_<i> prints
# "sits in room" for "is in room", which its builds alone as each standard
# find only if they build the copy. Each count is 1 if not
# given. With NESTED, each folder holds the copy in a folder named after the
# example, as a student's upload often does. Folders from an earlier run are
# replaced.

cmake_minimum_required(VERSION 3.20)

set(example "${PROJECT_DIR}/one_to_one_in_step")
# name|file|text|replacement: the one edit of each kind of folder ("-" for
# none). A semicolon is written "<semicolon>", as a CMake list would split
# at it.
set(kinds
  "correct|src/Office.cpp|-|-"
  "buggy|src/Office.cpp|Office::~Office() {\n    removeSecretary()<semicolon>\n}|Office::~Office() {\n}"
  "renamed|include/Secretary.h|void removeOffice()<semicolon>|void dropOffice()<semicolon>"
  "warning|src/Office.cpp|int Office::getRoom() const {\n|int Office::getRoom() const {\n    int unused = 0<semicolon>\n"
  "endless|src/Office.cpp|    removeSecretary()<semicolon>\n    secretary = vSecretary<semicolon>|    while (secretary != nullptr) {\n    }\n    secretary = vSecretary<semicolon>"
  "misprinting|main.cpp|\" is in room \"|\" sits in room \"")
foreach(row IN LISTS kinds)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 kind)
  list(GET row 1 file)
  list(GET row 2 before)
  list(GET row 3 after)
  string(REPLACE "\\n" "\n" before "${before}")
  string(REPLACE "\\n" "\n" after "${after}")
  string(REPLACE "<semicolon>" ";" before "${before}")
  string(REPLACE "<semicolon>" ";" after "${after}")
  string(TOUPPER "${kind}" count_name)
  set(count 1)
  if(DEFINED ${count_name})
    set(count ${${count_name}})
  endif()
  if(count LESS 1)
    continue()
  endif()
  file(READ "${example}/${file}" text)
  if(NOT before STREQUAL "-")
    string(FIND "${text}" "${before}" first)
    string(FIND "${text}" "${before}" final REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL final)
      message(FATAL_ERROR "the ${kind} edit must find its text exactly once in ${file}:\n${before}")
    endif()
    string(REPLACE "${before}" "${after}" text "${text}")
  endif()
  foreach(i RANGE 1 ${count})
    set(folder "${OUT}/${kind}_${i}")
    file(REMOVE_RECURSE "${folder}")
    if(NESTED)
      set(folder "${folder}/one_to_one_in_step")
    endif()
    file(COPY "${example}/" DESTINATION "${folder}" PATTERN "build*" EXCLUDE)
    file(WRITE "${folder}/${file}" "${text}")
  endforeach()
endforeach()
