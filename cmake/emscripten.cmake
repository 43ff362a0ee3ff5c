# The browser build's toolchain: Debian's emscripten, with what its link step
# needs on Debian.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Debian's emscripten runs its JavaScript optimiser under node, which finds
# the parser that needs (acorn) only in Debian's own node module folder.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
