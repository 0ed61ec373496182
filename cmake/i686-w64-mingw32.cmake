# Cross-compiling for 32-bit Windows with mingw-w64 (posix threads, so the
# standard library's threads and mutexes work), and running what is built
# through Wine. The project's Windows build uses it (scripts/build build-win32
# -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake), and so may a host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries, headers and packages come from the target's tree, and from the
# prefixes a host names in CMAKE_PREFIX_PATH (a GlPanel installed from the
# Windows build): as roots of their own they are searched as they are, and
# nothing of the Linux system's /usr is found instead.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime linked in: the .exe files need no DLL beside the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and discovery run the .exe files under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ${CMAKE_BINARY_DIR}/wine)
