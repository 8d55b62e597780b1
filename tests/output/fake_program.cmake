# Stands in for a program in the checker's own tests: writes the bytes of the
# file OUTPUT to standard output and the line ERROR to standard error, then
# exits 0.
#
#   cmake -DOUTPUT=<file> -DERROR=<text> -P fake_program.cmake

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${OUTPUT}")
message(NOTICE "${ERROR}")
