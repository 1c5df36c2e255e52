# cmake -DFILES=<program or library;...> -P runpathcheck.cmake
# Fails when a built program or library has a RUNPATH entry not relative to itself: the loader reads
# an empty or relative entry against the current directory, so a library planted where the program
# is started from would be loaded before the system's; an absolute one names the folder it was built
# in, wherever it runs.
foreach(file IN LISTS FILES)
  file(READ_ELF "${file}" RUNPATH runpath RPATH rpath)
  foreach(search IN ITEMS "${runpath}" "${rpath}")
    if(search STREQUAL "")
      continue()
    endif()
    string(REPLACE ":" ";" entries "${search}")
    foreach(entry IN LISTS entries)
      if(entry STREQUAL "")
        message(FATAL_ERROR "${file}: its search path \"${search}\" has an empty entry")
      elseif(entry MATCHES "^/")
        message(FATAL_ERROR "${file}: its search path \"${search}\" has the absolute entry \"${entry}\"")
      elseif(NOT entry MATCHES "^\\$ORIGIN")
        message(FATAL_ERROR "${file}: its search path \"${search}\" has the relative entry \"${entry}\"")
      endif()
    endforeach()
  endforeach()
  message(STATUS "${file}: ${runpath}${rpath}")
endforeach()
