# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest compiled in this build tree from a source copy (Debian's googletest package puts one
# in /usr/src/googletest), for builds that have no GoogleTest library for their target, such
# as the Windows build. Given to CMake as
#   -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=cmake/googletest-from-source.cmake
# it makes find_package(GTest) add that source to the build; its headers count as system headers.
include(FetchContent)
set(KORVANTEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
if(NOT EXISTS "${KORVANTEL_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest source at ${KORVANTEL_GOOGLETEST_SOURCE} "
        "(Debian's googletest package puts it in /usr/src/googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "")
set(INSTALL_GTEST OFF CACHE BOOL "")
FetchContent_Declare(GTest SOURCE_DIR "${KORVANTEL_GOOGLETEST_SOURCE}" SYSTEM OVERRIDE_FIND_PACKAGE)
