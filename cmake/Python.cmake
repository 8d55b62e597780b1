# Python 3, which runs the project's tools and checks (tools/office), and
# the way every test and target runs one of its modules:
#
#   ${office_python} office.<module> <argument>...
#
# runs python3 -m office.<module> with tools/ on the module search path, its
# byte-code cached in the build tree, not beside the sources, and without
# the site module: the tools use the standard library alone, and a
# distribution's site packages can add a tenth of a second to each start.
#
# office_python_tests(<folder> <module> <prefix> LABELS <label>...
#                     [ENVIRONMENT <variable>=<value>...]
#                     [PROPERTIES <name> <value>...]) adds a test for
# each test case of the unittest module <folder>/<module>.py, named
# <prefix>.<class>.<case>: the case's class, and its method's name without
# "test_"; each runs with the variables given set, and with any other
# PROPERTIES <name> <value>... set on it as well.

# The interpreter itself, Python 3.9 or newer, not a launcher script in
# front of it (such as a version manager's shim), which would add its own
# start to every check. One run of python3 finds it; find_package(Python3)
# would run the launcher eight times, two seconds of every first configure.
if(NOT OFFICE_PYTHON)
  find_program(office_python_command NAMES python3 python)
  set(interpreter OFFICE_PYTHON-NOTFOUND)
  if(office_python_command)
    execute_process(COMMAND ${office_python_command} -c
        "import sys; print(sys.executable if sys.version_info >= (3, 9) else '')"
      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(status STREQUAL "0" AND EXISTS "${found}")
      set(interpreter ${found})
    endif()
  endif()
  unset(office_python_command CACHE)
  set(OFFICE_PYTHON ${interpreter} CACHE FILEPATH
      "The Python 3.9 or newer that runs the tools and checks" FORCE)
endif()
if(OFFICE_PYTHON)
  set(office_have_python TRUE)
else()
  set(office_have_python FALSE)
endif()
# An environment that says not to write byte-code (PYTHONDONTWRITEBYTECODE,
# set on some machines to keep it out of source trees) would leave that cache
# empty, and with a cache folder set Python then compiles even the standard
# library's modules again at each start, a fifth of a second each; so it is
# unset here, where the byte-code goes to the build tree alone.
set(office_python ${CMAKE_COMMAND} -E env --unset=PYTHONDONTWRITEBYTECODE
    PYTHONPATH=${PROJECT_SOURCE_DIR}/tools PYTHONPYCACHEPREFIX=${CMAKE_BINARY_DIR}/pycache
    ${OFFICE_PYTHON} -S -m)

function(office_python_tests folder module prefix)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "LABELS;ENVIRONMENT;PROPERTIES")
  set(file ${folder}/${module}.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  execute_process(COMMAND ${office_python} office.testcases ${folder} ${module}
    RESULT_VARIABLE status OUTPUT_VARIABLE cases ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "The test cases of ${file} cannot be listed:\n${error}")
  endif()
  string(REPLACE "\n" ";" cases "${cases}")
  foreach(case IN LISTS cases)
    # module.Class.test_case: Class.case
    string(REGEX REPLACE "^[^.]*\\.([^.]*)\\.test_" "\\1." name "${case}")
    add_test(NAME ${prefix}.${name}
      COMMAND ${office_python} unittest ${case} WORKING_DIRECTORY ${folder})
    set_tests_properties(${prefix}.${name} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
    if(arg_ENVIRONMENT)
      set_tests_properties(${prefix}.${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
