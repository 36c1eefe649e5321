# Cross build for 64-bit Windows: clang compiles for MinGW-w64, with the
# headers and libraries of Debian's MinGW-w64 toolchain (libstdc++ of its
# posix thread model, for std::thread), and lld links. scripts/windows passes
# it, with the folder of the libraries it built for Windows:
#   cmake -S . -B build-windows/engine -DCMAKE_TOOLCHAIN_FILE=platform/windows/toolchain.cmake \
#         -DBELVANE_WINDOWS_LIBRARIES=build-windows/libraries
# Clang rather than MinGW's gcc 12, which emulates thread_local on Windows:
# every access to the search's per-thread position was a call into libgcc,
# and the engine ran at two thirds of Linux's speed. Clang uses Windows' own
# thread-local storage.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BELVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_SYSROOT /usr/${BELVANE_MINGW})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${BELVANE_MINGW})
set(CMAKE_CXX_COMPILER_TARGET ${BELVANE_MINGW})
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_RC_COMPILER ${BELVANE_MINGW}-windres)

# Clang does not find MinGW's gcc in a folder named "12-posix" (not a version
# number), so its libstdc++ and libgcc are named here.
set(BELVANE_MINGW_GCC /usr/lib/gcc/${BELVANE_MINGW}/12-posix)
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${BELVANE_MINGW_GCC}/include/c++ \
-stdlib++-isystem ${BELVANE_MINGW_GCC}/include/c++/${BELVANE_MINGW} \
-stdlib++-isystem ${BELVANE_MINGW_GCC}/include/c++/backward")
# Static archives only: belvane.exe needs no DLL beside it. -pthread links
# winpthreads, on which libstdc++'s threads stand.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -pthread -L${BELVANE_MINGW_GCC}")

# Libraries from the MinGW sysroot (zlib) and from the folder the script
# built (liblzf, liblzma, libfathom); programs from the build machine.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BELVANE_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH ${BELVANE_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# FindZLIB would take MinGW's import library of zlib1.dll before libz.a.
set(ZLIB_USE_STATIC_LIBS ON)
