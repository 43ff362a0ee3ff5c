// The per-frame scene update: application keys, key commands and the ball
// editor, then the arcball step and the clock.
#pragma once

#include <cstdint>

#include "app/gl_window.h"

// The window and key array of the current opening, recorded by initScene;
// the frame operations work on these.
extern GlWindow* currentWindow;
extern KeyState* currentKeys;

// Application keys, the sixteen commands, the arcball step, the clock.
void updateScene(std::uint32_t frameDeltaMs);

// Escape asks to quit, then F1 asks for the fullscreen toggle; level-triggered.
void applyApplicationKeys();

// The scene's key commands in their fixed order.
void applyKeyCommands();

// While editing: copies the start state into ball 0 and resets the time.
void applyStartState();

// Copies the start state into ball 0, editing or not.
void placeBallAtStart();
