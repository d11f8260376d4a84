# Cross-compiling for 32-bit Windows with Debian's mingw-w64 (posix threads).
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
