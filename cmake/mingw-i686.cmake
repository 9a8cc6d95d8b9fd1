# Cross-compiling the 32-bit Windows program with mingw-w64 (i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TB_MINGW_PREFIX i686-w64-mingw32)
# The win32 thread model: the posix one links winpthreads, which imports functions that
# Windows XP's KERNEL32 lacks. The program uses no C++ standard threads.
find_program(CMAKE_C_COMPILER NAMES ${TB_MINGW_PREFIX}-gcc-win32 ${TB_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TB_MINGW_PREFIX}-g++-win32 ${TB_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TB_MINGW_PREFIX}-windres REQUIRED)
find_program(TB_MINGW_OBJDUMP NAMES ${TB_MINGW_PREFIX}-objdump)
find_program(TB_MINGW_STRIP NAMES ${TB_MINGW_PREFIX}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${TB_MINGW_PREFIX})
# Programs (python3 for the asset tools) come from the build machine, libraries and headers
# from the Windows SDK of mingw-w64.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
