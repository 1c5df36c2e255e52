# Cross build for the set's CPU: 32-bit little-endian MIPS (Debian's mipsel), with Debian's cross
# compiler against a mipsel sysroot (scripts/mips.sh makes it), tests run under qemu-user.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mipsel.cmake -DYVK_MIPSEL_SYSROOT=<dir> ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(YVK_MIPSEL_TRIPLE mipsel-linux-gnu)

# Try-compile projects re-read this file without the cache: hand the sysroot on to them.
if(NOT YVK_MIPSEL_SYSROOT)
  if(DEFINED ENV{YVK_MIPSEL_SYSROOT})
    set(YVK_MIPSEL_SYSROOT "$ENV{YVK_MIPSEL_SYSROOT}")
  else()
    set(YVK_MIPSEL_SYSROOT /var/cache/yvk-mipsel-sysroot)
  endif()
endif()
set(YVK_MIPSEL_SYSROOT "${YVK_MIPSEL_SYSROOT}" CACHE PATH "Root of the mipsel libraries and headers")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES YVK_MIPSEL_SYSROOT)

set(CMAKE_C_COMPILER ${YVK_MIPSEL_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${YVK_MIPSEL_TRIPLE}-g++)
set(CMAKE_SYSROOT ${YVK_MIPSEL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${YVK_MIPSEL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${YVK_MIPSEL_TRIPLE})

# Files over 2 GiB and times past 2038 on a CPU whose off_t and time_t are 32 bits by default.
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")

# pkg-config answers for the sysroot's .pc files, with paths inside the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${YVK_MIPSEL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${YVK_MIPSEL_SYSROOT}/usr/lib/${YVK_MIPSEL_TRIPLE}/pkgconfig:${YVK_MIPSEL_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Every test program runs under qemu with the sysroot's loader and libraries.
find_program(YVK_QEMU_MIPSEL qemu-mipsel-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${YVK_QEMU_MIPSEL} -L ${YVK_MIPSEL_SYSROOT})

# Qt's code generators run on the build machine: the sysroot's moc, rcc and uic are mipsel programs.
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/YvkHostQtTools.cmake)
