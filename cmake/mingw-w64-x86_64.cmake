# Cross build of the Windows program on Linux with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64). The result runs on 64-bit Windows and under Wine.
#
#   cmake --preset windows-mingw && cmake --build --preset windows-mingw
#
# The program links the platform's own DLLs only: the C++ runtime, libgcc and
# (for the posix thread model) winpthread are linked into the executable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANTH_MINGW_TRIPLE x86_64-w64-mingw32)

# Debian installs a win32 and a posix thread-model flavour of the compiler.
# GoogleTest needs std::mutex and std::condition_variable, which only the
# posix one has; its winpthread is linked statically like the rest.
find_program(ORVANTH_MINGW_CXX NAMES ${ORVANTH_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(ORVANTH_MINGW_CC NAMES ${ORVANTH_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(ORVANTH_MINGW_RC NAMES ${ORVANTH_MINGW_TRIPLE}-windres REQUIRED)
set(CMAKE_C_COMPILER ${ORVANTH_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ORVANTH_MINGW_CXX})
set(CMAKE_RC_COMPILER ${ORVANTH_MINGW_RC})

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes the static form of every library that has one; the system
# DLLs (kernel32, user32, gdi32, opengl32, glu32, msvcrt) only come as import
# libraries, so they stay the program's only imports.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run under Wine. The wrapper keeps one prefix per build
# folder, made on first use with the settings the tests need.
set(ORVANTH_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
    "Wine prefix in which the Windows test executables run")
get_filename_component(ORVANTH_WINE_EXEC "${CMAKE_CURRENT_LIST_DIR}/../tests/tools/wine-exec.sh"
                       ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVANTH_WINE_EXEC};${ORVANTH_WINEPREFIX}")
