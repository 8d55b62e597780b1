# For a script run with "cmake ... -P <script> -- <command>": sets <out> to
# the command, every argument after the first "--", and stops the script if
# there is none.
function(command_after_separator out)
  set(command "")
  set(after_separator FALSE)
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE ${last})
    if(after_separator)
      list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
      set(after_separator TRUE)
    endif()
  endforeach()
  if(command STREQUAL "")
    message(FATAL_ERROR "no command given after --")
  endif()
  set(${out} "${command}" PARENT_SCOPE)
endfunction()
