# Cross-compiling for arm64 Linux with Debian's cross compiler, inside the
# Debian root of scripts/linux.sh: the arm64 libraries are that root's own
# multiarch packages (/usr/lib/aarch64-linux-gnu), the cross Qt and libmdb
# come in through CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
