# Cross-compiling keyloom's engine for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix). The posix flavour is the one whose
# libstdc++ has std::thread and std::mutex, which the engine's threads use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYLOOM_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYLOOM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYLOOM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYLOOM_MINGW_TRIPLET}-windres)

# Only the target's own files are searched for libraries and headers; the
# build machine's programs are still found on its own PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${KEYLOOM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its own C++ runtime and thread library, so it
# runs on a bare Windows (or a fresh Wine prefix) without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
