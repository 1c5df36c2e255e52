# Installs one shipped library with what it needs into a fresh prefix, then builds and runs a
# small program against it the way an outside user would: flags from pkg-config only.
#
#   cmake -DPACKAGE=<pkg-config name> -DINSTALL_DIRS=<build dirs;...> -DCONSUMER=<source>
#         -DWORK_DIR=<scratch dir> -DCXX=<compiler and flags> [-DEMULATOR=<runner>]
#         -P installcheck.cmake
#
# CXX and EMULATOR are command lines separated by spaces; a cross build runs the program under
# its emulator.
foreach(required PACKAGE INSTALL_DIRS CONSUMER WORK_DIR CXX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "installcheck: ${required} not given")
  endif()
endforeach()

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${prefix}")

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

foreach(dir IN LISTS INSTALL_DIRS)
  run_or_fail("install of ${dir}" ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix} -P ${dir}/cmake_install.cmake)
endforeach()

file(GLOB_RECURSE pc_files "${prefix}/*/${PACKAGE}.pc")
if(NOT pc_files)
  message(FATAL_ERROR "no ${PACKAGE}.pc installed under ${prefix}")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)

# The .pc files name the configured prefix; --define-prefix takes the one they were installed to.
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
run_or_fail("pkg-config" pkg-config --define-prefix --cflags --libs ${PACKAGE})
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")

separate_arguments(compiler UNIX_COMMAND "${CXX}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
run_or_fail("building against the installed ${PACKAGE}"
  ${compiler} -std=c++17 ${CONSUMER} ${flags} -o ${WORK_DIR}/consumer)
run_or_fail("running against the installed ${PACKAGE}"
  ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir} ${emulator} ${WORK_DIR}/consumer)
message(STATUS "${PACKAGE}: installed headers, pkg-config file and library work")
