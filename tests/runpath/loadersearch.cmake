# cmake -DPROGRAM=<program> [-DEMULATOR=<command>] -P loadersearch.cmake
# Fails when the loader, starting the program, searches a folder the program or one of its
# libraries names (RUNPATH or RPATH): the launcher names the tree's libraries by their place, so
# each opens at once and the system's are found in the loader's cache without failed tries there.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 LD_DEBUG=libs ${emulator} ${PROGRAM}
  OUTPUT_VARIABLE listed ERROR_VARIABLE traced RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR listed MATCHES "not found")
  message(FATAL_ERROR "${PROGRAM} does not load (${status}):\n${listed}${traced}")
endif()
string(REGEX MATCHALL "[^\n]*search path=[^\n]*R(UN)?PATH from file[^\n]*" searched "${traced}")
if(searched)
  list(JOIN searched "\n" lines)
  message(FATAL_ERROR "${PROGRAM}: the loader searched a folder the files name:\n${lines}")
endif()
message(STATUS "${PROGRAM}: every library opened without a search of the tree's folders")
