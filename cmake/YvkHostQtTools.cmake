# In a cross build, declares Qt's moc, rcc and uic as the build machine's programs (same Qt version
# as the target's) before find_package(Qt5) would take the target's from the sysroot.
set(YVK_HOST_QT_BIN /usr/lib/qt5/bin CACHE PATH "Build machine's Qt 5 code generators")
foreach(tool moc rcc uic)
  if(NOT TARGET Qt5::${tool})
    if(NOT EXISTS ${YVK_HOST_QT_BIN}/${tool})
      message(FATAL_ERROR "Host Qt tool ${YVK_HOST_QT_BIN}/${tool} missing (qtbase5-dev-tools)")
    endif()
    add_executable(Qt5::${tool} IMPORTED GLOBAL)
    set_target_properties(Qt5::${tool} PROPERTIES IMPORTED_LOCATION ${YVK_HOST_QT_BIN}/${tool})
  endif()
endforeach()
