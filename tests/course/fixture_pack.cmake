# Writes a course pack, plants a fault in it, if one is named, and checks it.
#
#   cmake -DNODE=<node> -DWRITE=<course.mjs> -DPLANT=<plant_fault.mjs>
#         -DCHECK=<check_pack.mjs> -DSETTINGS=<settings.json> [-DFAULT=<fault>]
#         -P fixture_pack.cmake

cmake_minimum_required(VERSION 3.20)

foreach(required NODE WRITE PLANT CHECK SETTINGS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NODE} ${WRITE} ${SETTINGS} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the course pack could not be written (exit status ${status})")
endif()
if(DEFINED FAULT AND NOT FAULT STREQUAL "none")
  execute_process(COMMAND ${NODE} ${PLANT} ${SETTINGS} ${FAULT} RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the fault ${FAULT} could not be planted (exit status ${status})")
  endif()
endif()
execute_process(COMMAND ${NODE} ${CHECK} ${SETTINGS} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the check rejected the course pack (exit status ${status})")
endif()
