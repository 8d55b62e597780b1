# Checks that a README says what is so.
#
#   cmake -DREADME=<file> [-DEXPECTED=<file>] -P check_docs.cmake
#
# With EXPECTED, the fenced block after the line "<!-- exact output -->"
# must hold exactly the bytes of that file. In every case, each relative link
# outside the fenced blocks must lead to a file that exists and, if it has a
# "#part", to a heading of that file.

cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/readme_exercises.cmake)

if(NOT DEFINED README)
  message(FATAL_ERROR "README is not set")
endif()
file(READ "${README}" text)
get_filename_component(readme_dir "${README}" DIRECTORY)
set(failures "")

if(DEFINED EXPECTED)
  set(output_marker "<!-- exact output -->\n")
  string(FIND "${text}" "${output_marker}" at)
  if(at EQUAL -1)
    string(APPEND failures "no '<!-- exact output -->' line\n")
  else()
    string(SUBSTRING "${text}" ${at} -1 after_marker)
    fenced_blocks("${after_marker}" shown count)
    file(READ "${EXPECTED}" expected HEX)
    string(HEX "${shown_1}" shown_hex)
    if(count EQUAL 0 OR NOT shown_hex STREQUAL expected)
      file(READ "${EXPECTED}" expected_text)
      string(APPEND failures "the exact-output block differs from ${EXPECTED}:\n"
                             "shown:\n${shown_1}expected:\n${expected_text}")
    endif()
  endif()
endif()

# The anchors of a Markdown file's headings, as a list: each heading's text
# in lower case, without punctuation, with hyphens for spaces.
function(heading_anchors file out)
  file(READ "${file}" content)
  fenced_blocks("${content}" block count)
  string(REGEX MATCHALL "\n#+ [^\n]+" headings "${block_outside}")
  set(anchors "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n#+ " "" heading "${heading}")
    string(TOLOWER "${heading}" heading)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" heading "${heading}")
    string(REPLACE " " "-" heading "${heading}")
    list(APPEND anchors "${heading}")
  endforeach()
  set(${out} "${anchors}" PARENT_SCOPE)
endfunction()

# A bracket in a CMake list item keeps the list from splitting there, so each
# "](" is turned into a word first.
fenced_blocks("${text}" block count)
string(REPLACE "](" " link-to(" prose "${block_outside}")
string(REGEX MATCHALL " link-to\\([^)]+\\)" links "${prose}")
set(checked 0)
foreach(link IN LISTS links)
  string(REGEX REPLACE "^ link-to\\((.*)\\)$" "\\1" target "${link}")
  if(target MATCHES "^[a-z]+:")
    continue()  # a web address, not a file of the project
  endif()
  set(anchor "")
  if(target MATCHES "#")
    string(REGEX REPLACE "^[^#]*#" "" anchor "${target}")
    string(REGEX REPLACE "#.*$" "" target "${target}")
  endif()
  if(target STREQUAL "")
    set(path "${README}")
  else()
    set(path "${readme_dir}/${target}")
  endif()
  math(EXPR checked "${checked} + 1")
  if(NOT EXISTS "${path}")
    string(APPEND failures "the link to '${target}' leads to no file\n")
  elseif(NOT anchor STREQUAL "")
    heading_anchors("${path}" anchors)
    if(NOT anchor IN_LIST anchors)
      string(APPEND failures "the link to '${target}#${anchor}' leads to no heading\n")
    endif()
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(NOTICE "${README}:\n${failures}")
  message(FATAL_ERROR "documentation check failed")
endif()
message(STATUS "${README}: ${checked} relative links lead where they say")
