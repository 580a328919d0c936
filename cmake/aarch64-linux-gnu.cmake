# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit ARM Linux (Debian arm64, Raspberry Pi OS 64-bit) with Debian's
# aarch64-linux-gnu-g++ against an arm64 Debian root (scripts/arm64-sysroot.sh makes one):
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#       -DKORVANTEL_ARM64_SYSROOT=/path/to/root
#
# The root may also come from the environment variable KORVANTEL_ARM64_SYSROOT. Qt's moc, rcc
# and uic come from this machine's own Qt of the same version (QT_HOST_PATH, default /usr).
# Tests and GoogleTest's test discovery run under qemu-aarch64 with the root as its library
# prefix.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

# try_compile projects read this file again without the cache: pass the root on through the
# environment.
if(KORVANTEL_ARM64_SYSROOT)
    set(ENV{KORVANTEL_ARM64_SYSROOT} "${KORVANTEL_ARM64_SYSROOT}")
elseif(DEFINED ENV{KORVANTEL_ARM64_SYSROOT})
    set(KORVANTEL_ARM64_SYSROOT "$ENV{KORVANTEL_ARM64_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${KORVANTEL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
    message(FATAL_ERROR "KORVANTEL_ARM64_SYSROOT ('${KORVANTEL_ARM64_SYSROOT}') is not an arm64 "
        "Debian root; scripts/arm64-sysroot.sh makes one")
endif()
set(KORVANTEL_ARM64_SYSROOT "${KORVANTEL_ARM64_SYSROOT}" CACHE PATH "The arm64 Debian root")

set(CMAKE_SYSROOT "${KORVANTEL_ARM64_SYSROOT}")
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and CMake packages from the root only; programs from this machine.
set(CMAKE_FIND_ROOT_PATH "${KORVANTEL_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KORVANTEL_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${KORVANTEL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KORVANTEL_ARM64_SYSROOT}/usr/share/pkgconfig")

# Qt's build tools from this machine's Qt: the root's own moc and rcc are arm64 programs.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Prefix of this machine's Qt, whose moc, rcc and uic are used")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    execute_process(COMMAND gcc -print-multiarch
        OUTPUT_VARIABLE _korvantel_host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(QT_HOST_PATH_CMAKE_DIR "${QT_HOST_PATH}/lib/${_korvantel_host_multiarch}/cmake"
        CACHE PATH "The CMake packages of this machine's Qt")
endif()

find_program(KORVANTEL_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
# qemu finds the root's files under their arm64 paths for most calls, but not for faccessat2 (as
# of qemu 7.2), with which Qt checks that its plugin folder exists: name that folder directly.
set(CMAKE_CROSSCOMPILING_EMULATOR "${KORVANTEL_QEMU_AARCH64};-L;${KORVANTEL_ARM64_SYSROOT};-E;\
QT_PLUGIN_PATH=${KORVANTEL_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins")
