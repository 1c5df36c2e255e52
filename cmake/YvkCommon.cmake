# Shared compiler settings and small helpers for every target of the tree.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# YVK_SANITIZE=thread, or address,undefined: the whole tree built under those sanitizers.
set(YVK_SANITIZE "" CACHE STRING "Sanitizers for every target (thread, or address,undefined)")
if(YVK_SANITIZE)
  add_compile_options(-fsanitize=${YVK_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${YVK_SANITIZE})
endif()

# yvk_relative_rpath(<target> ...) lets installed targets find the tree's libraries relative to
# themselves, in the build tree and once installed. The build RPATH CMake gives an installed
# target ends in an empty entry, which the loader reads as the current directory.
function(yvk_relative_rpath)
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(rpath "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    else()
      set(rpath "$ORIGIN")
    endif()
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${rpath}")
  endforeach()
endfunction()

# yvk_link_by_place(<program> <library target> ...) has the program name each of those libraries
# of the tree by its place beside it ("$ORIGIN/../lib/libapm.so") and carry no RUNPATH: the loader
# opens each at once, and looks the system's libraries up in its cache without trying the tree's
# folder first (with a RUNPATH, its hardware subfolders and then every system library the program
# names were tried there and failed). The linker writes the soname of what it links against, so the
# program links against copies whose soname is that place; the libraries keep their own soname.
# Linking only what is used drops the libraries themselves, which still come through its other
# dependencies.
function(yvk_link_by_place program)
  find_program(YVK_PATCHELF patchelf REQUIRED)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/placed")
  file(MAKE_DIRECTORY "${folder}")
  set(copies)
  foreach(library ${ARGN})
    set(copy "${folder}/lib${library}.so")
    add_custom_command(OUTPUT "${copy}"
      COMMAND "${YVK_PATCHELF}"
        --set-soname "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/$<TARGET_SONAME_FILE_NAME:${library}>"
        --output "${copy}" "$<TARGET_FILE:${library}>"
      DEPENDS ${library}
      COMMENT "Copy of ${library} named by its place, to link ${program} against"
      VERBATIM)
    list(APPEND copies "${copy}")
  endforeach()
  add_custom_target(${program}_placed_libraries DEPENDS ${copies})
  add_dependencies(${program} ${program}_placed_libraries)
  target_link_libraries(${program} PRIVATE ${copies})
  target_link_options(${program} PRIVATE LINKER:--as-needed)
  set_target_properties(${program} PROPERTIES SKIP_BUILD_RPATH ON)
endfunction()

# yvk_add_pkgconfig(<target> <description> <requires>) installs a .pc file for a shipped library.
function(yvk_add_pkgconfig target description requires)
  set(PC_NAME ${target})
  set(PC_DESCRIPTION "${description}")
  set(PC_REQUIRES "${requires}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# yvk_install_library(<target> DESCRIPTION <text> [REQUIRES <pkg-config modules>]
#                     [HEADERS <header> ...] [VERSIONED])
# makes a shared library of the tree one that others build on, in the build tree as once
# installed: its own folder is its include folder (the install's include folder once installed),
# it finds the tree's libraries beside itself ($ORIGIN), and the library, its headers and a .pc
# file are installed. VERSIONED gives it the project's version and an soname of the major one.
# Built into <build>/lib like every shared library of the tree (CMAKE_LIBRARY_OUTPUT_DIRECTORY).
function(yvk_install_library target)
  cmake_parse_arguments(L "VERSIONED" "DESCRIPTION;REQUIRES" "HEADERS" ${ARGN})
  if(NOT L_DESCRIPTION)
    message(FATAL_ERROR "yvk_install_library(${target}): DESCRIPTION missing")
  endif()
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(L_VERSIONED)
    set_target_properties(${target} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  yvk_relative_rpath(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(L_HEADERS)
    install(FILES ${L_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
  yvk_add_pkgconfig(${target} "${L_DESCRIPTION}" "${L_REQUIRES}")
endfunction()

# Under the cross build's emulator every program runs many times slower than natively: the tests'
# hang guards grow with it.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(YVK_TEST_TIMEOUT_FACTOR 3)
else()
  set(YVK_TEST_TIMEOUT_FACTOR 1)
endif()

# yvk_add_qt_test(<name> SOURCES ... LIBS ... [FUNCTIONS ...]) builds one QtTest executable and
# registers it headless. FUNCTIONS runs each named test function in a process of its own (as
# <name>.<function>), for tests of the launcher's process-wide singletons.
function(yvk_add_qt_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${YVK_TEST_TIMEOUT_FACTOR}")
  set(tests)
  if(T_FUNCTIONS)
    foreach(function ${T_FUNCTIONS})
      add_test(NAME ${name}.${function} COMMAND ${name} ${function})
      list(APPEND tests ${name}.${function})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;YVK_SOURCE_DIR=${PROJECT_SOURCE_DIR};YVK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# yvk_add_gtest(<name> SOURCES ... LIBS ...) builds one GoogleTest executable and registers it.
function(yvk_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${YVK_TEST_TIMEOUT_FACTOR}")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "YVK_SOURCE_DIR=${PROJECT_SOURCE_DIR};YVK_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
