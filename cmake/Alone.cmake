# How a program of this build runs, and the settings of the builds of an
# example folder alone (office.alone, tools/office/alone.py).
#
# office_emulator    what runs a program of this build: the emulator when
#                    cross-compiling (Wine for Windows), nothing otherwise;
# office_line_end    the line end its programs write, LF or CRLF;
# office_valgrind    valgrind's command line, each leak and error fatal,
#                    where valgrind is found and runs this build's programs
#                    (natively, without the sanitizers); empty otherwise.
#
# office_alone_settings(<file> <work_dir>) writes the settings file that the
# runner reads (its Settings.load): this build's compiler, toolchain, flags
# and warnings, how to run a program, each example's folder, and the folder
# <work_dir> that the copies are built in. The tests of the builds alone
# (tests/alone) and the course build, which runs the exercises for the quiz
# (tools/course), each write theirs with it.

set(office_emulator "")
if(CMAKE_CROSSCOMPILING)
  set(office_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
if(WIN32)
  set(office_line_end CRLF)
else()
  set(office_line_end LF)
endif()
set(office_valgrind "")
if(NOT OFFICE_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  find_program(VALGRIND_COMMAND valgrind)
  if(VALGRIND_COMMAND)
    set(office_valgrind ${VALGRIND_COMMAND} -q --leak-check=full --show-leak-kinds=all
        --errors-for-leak-kinds=all --error-exitcode=1)
  endif()
endif()

function(office_alone_json_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(office_alone_json_list out)
  set(items "")
  foreach(item IN LISTS ARGN)
    office_alone_json_string(item "${item}")
    list(APPEND items "${item}")
  endforeach()
  list(JOIN items ", " items)
  set(${out} "[${items}]" PARENT_SCOPE)
endfunction()

function(office_alone_settings file work_dir)
  # The copies are Debug builds of their own, so they get the debug
  # information that valgrind reads, which the leak exercises need.
  set(flags ${CMAKE_CXX_FLAGS} ${office_debug_info_flags} ${office_warning_flags})
  set(link_flags ${CMAKE_EXE_LINKER_FLAGS})
  if(OFFICE_SANITIZE)
    list(APPEND flags ${office_sanitizer_flags})
    list(APPEND link_flags ${office_sanitizer_flags})
  endif()
  list(JOIN flags " " flags)
  list(JOIN link_flags " " link_flags)
  list(JOIN office_sanitizer_flags " " sanitizer_flags)
  # Each setting, a text, by its key.
  set(project_dir ${PROJECT_SOURCE_DIR})
  set(build_dir ${CMAKE_BINARY_DIR})
  set(cmake ${CMAKE_COMMAND})
  set(ctest ${CMAKE_CTEST_COMMAND})
  set(generator ${CMAKE_GENERATOR})
  set(make_program ${CMAKE_MAKE_PROGRAM})
  set(toolchain ${CMAKE_TOOLCHAIN_FILE})
  set(cxx ${CMAKE_CXX_COMPILER})
  set(cxx_flags ${flags})
  set(linker_flags ${link_flags})
  set(warnings_as_errors ${CMAKE_COMPILE_WARNING_AS_ERROR})
  set(executable_suffix ${CMAKE_EXECUTABLE_SUFFIX})
  set(line_end ${office_line_end})
  set(settings "{}")
  foreach(key project_dir work_dir build_dir cmake ctest generator make_program toolchain cxx
              cxx_flags linker_flags sanitizer_flags warnings_as_errors executable_suffix
              line_end)
    office_alone_json_string(value "${${key}}")
    string(JSON settings SET "${settings}" ${key} "${value}")
  endforeach()
  office_alone_json_list(emulator ${office_emulator})
  office_alone_json_list(valgrind ${office_valgrind})
  string(JSON settings SET "${settings}" emulator "${emulator}")
  string(JSON settings SET "${settings}" valgrind "${valgrind}")
  set(examples "{}")
  foreach(program IN LISTS office_programs)
    string(TOUPPER ${program} upper)
    office_alone_json_string(folder "${OFFICE_${upper}_DIR}")
    string(JSON examples SET "${examples}" ${program} "${folder}")
  endforeach()
  string(JSON settings SET "${settings}" examples "${examples}")
  # The exercises run natively only: the sanitizers do not run under an
  # emulator.
  if(CMAKE_CROSSCOMPILING)
    string(JSON settings SET "${settings}" exercises false)
  else()
    string(JSON settings SET "${settings}" exercises true)
  endif()
  file(WRITE ${file} "${settings}\n")
endfunction()
