# Reads the fenced blocks of Markdown text, and the exercises of an example's
# README. Each exercise is written as
#
#   <!-- exercise: output | finding | no-compile -->
#   ... pairs of fenced blocks: the exact text to replace in main.cpp, then
#       the text to put in its place ...
#   <details>
#   ... the first fenced block: the exact output (output), or the name of
#       the sanitizer's finding as it prints it (finding); a no-compile
#       exercise needs none, as the check is that the build fails ...
#   </details>
#
# An exercise runs from its marker to the next marker or the next "## "
# heading. Blocks keep every byte between their fences, the last line end
# included.

set(exercise_marker "<!-- exercise: ")
set(exercise_kinds output finding no-compile)

# Sets <prefix>_1 ... <prefix>_<n> to the contents of the fenced blocks of
# text, in order, <out_count> to n, and <prefix>_outside to the text outside
# the blocks.
function(fenced_blocks text prefix out_count)
  set(count 0)
  set(outside "")
  set(rest "\n${text}")
  while(TRUE)
    string(FIND "${rest}" "\n```" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${open} before)
    string(APPEND outside "${before}\n")
    # Skip the opening fence and its info string, up to its line end.
    math(EXPR after_fence "${open} + 4")
    string(SUBSTRING "${rest}" ${after_fence} -1 rest)
    string(FIND "${rest}" "\n" line_end)
    if(line_end EQUAL -1)
      message(FATAL_ERROR "a fenced block is not closed")
    endif()
    math(EXPR body "${line_end} + 1")
    string(SUBSTRING "${rest}" ${body} -1 rest)
    # The block ends where a line starts with the closing fence.
    set(content "")
    string(SUBSTRING "${rest}" 0 3 start)
    if(NOT start STREQUAL "```")
      string(FIND "${rest}" "\n```" close)
      if(close EQUAL -1)
        message(FATAL_ERROR "a fenced block is not closed")
      endif()
      math(EXPR length "${close} + 1")
      string(SUBSTRING "${rest}" 0 ${length} content)
      string(SUBSTRING "${rest}" ${length} -1 rest)
    endif()
    # Leave "\n" in front of what follows the closing fence, so that the next
    # search finds the next block.
    string(SUBSTRING "${rest}" 3 -1 rest)
    math(EXPR count "${count} + 1")
    set(${prefix}_${count} "${content}" PARENT_SCOPE)
  endwhile()
  string(APPEND outside "${rest}")
  set(${prefix}_outside "${outside}" PARENT_SCOPE)
  set(${out_count} ${count} PARENT_SCOPE)
endfunction()

# Sets <out_count> to the number of exercises in a README file.
function(readme_exercise_count readme out_count)
  file(READ "${readme}" text)
  string(REGEX MATCHALL "${exercise_marker}[a-z-]+ -->" markers "${text}")
  list(LENGTH markers count)
  set(${out_count} ${count} PARENT_SCOPE)
endfunction()

# Reads exercise <number> (from 1) of a README file: its kind, its edits as
# <prefix>_old_<i> and <prefix>_new_<i> for i from 1 to <out_edits>, and its
# answer (empty for a no-compile exercise).
function(readme_exercise readme number out_kind prefix out_edits out_answer)
  file(READ "${readme}" text)
  # Find the marker of the exercise and cut the text to what it covers.
  foreach(i RANGE 1 ${number})
    string(FIND "${text}" "${exercise_marker}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${readme} has no exercise ${number}")
    endif()
    string(LENGTH "${exercise_marker}" marker_length)
    math(EXPR after "${at} + ${marker_length}")
    string(SUBSTRING "${text}" ${after} -1 text)
  endforeach()
  string(REGEX MATCH "^[a-z-]+ -->" kind "${text}")
  string(REPLACE " -->" "" kind "${kind}")
  if(NOT kind IN_LIST exercise_kinds)
    message(FATAL_ERROR "exercise ${number} of ${readme} has an unknown kind '${kind}'")
  endif()
  foreach(end_mark "${exercise_marker}" "\n## ")
    string(FIND "${text}" "${end_mark}" end)
    if(NOT end EQUAL -1)
      string(SUBSTRING "${text}" 0 ${end} text)
    endif()
  endforeach()

  # Before <details>: the edits; after it: the answer.
  string(FIND "${text}" "<details>" details)
  if(details EQUAL -1)
    message(FATAL_ERROR "exercise ${number} of ${readme} has no <details> answer")
  endif()
  string(SUBSTRING "${text}" 0 ${details} question)
  string(SUBSTRING "${text}" ${details} -1 answer_text)

  fenced_blocks("${question}" block blocks)
  math(EXPR odd "${blocks} % 2")
  if(blocks EQUAL 0 OR odd EQUAL 1)
    message(FATAL_ERROR "exercise ${number} of ${readme} needs pairs of blocks: "
                        "the text to replace, then its replacement")
  endif()
  math(EXPR edits "${blocks} / 2")
  foreach(i RANGE 1 ${edits})
    math(EXPR old "2 * ${i} - 1")
    math(EXPR new "2 * ${i}")
    set(${prefix}_old_${i} "${block_${old}}" PARENT_SCOPE)
    set(${prefix}_new_${i} "${block_${new}}" PARENT_SCOPE)
  endforeach()

  set(answer "")
  if(NOT kind STREQUAL "no-compile")
    fenced_blocks("${answer_text}" answer_block answers)
    if(answers EQUAL 0)
      message(FATAL_ERROR "exercise ${number} of ${readme} has no fenced block in its answer")
    endif()
    set(answer "${answer_block_1}")
  endif()

  set(${out_kind} ${kind} PARENT_SCOPE)
  set(${out_edits} ${edits} PARENT_SCOPE)
  set(${out_answer} "${answer}" PARENT_SCOPE)
endfunction()
