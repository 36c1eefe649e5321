# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread). scripts/windows passes it, with the folder of the
# libraries it built for Windows:
#   cmake -S . -B build-windows/engine -DCMAKE_TOOLCHAIN_FILE=platform/windows/toolchain.cmake \
#         -DBELVANE_WINDOWS_LIBRARIES=build-windows/libraries
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BELVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BELVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BELVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${BELVANE_MINGW}-windres)
set(CMAKE_AR ${BELVANE_MINGW}-gcc-ar-posix)
set(CMAKE_RANLIB ${BELVANE_MINGW}-gcc-ranlib-posix)

# Libraries from the MinGW sysroot (zlib) and from the folder the script
# built (liblzf, liblzma, libfathom); programs from the build machine.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BELVANE_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/${BELVANE_MINGW} ${BELVANE_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: belvane.exe needs no DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# FindZLIB would take MinGW's import library of zlib1.dll before libz.a.
set(ZLIB_USE_STATIC_LIBS ON)
