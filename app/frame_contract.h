// The four operations through which the scene plugs into the frame loop. The
// entry calls these and nothing else of the scene.
#pragma once

#include <cstdint>

#include "app/gl_window.h"
// And two for a run kept in a file: the start state from outside, set before
// the first window, and the digest of the scene's state after a frame.
#include "scene/start_state.h"

// Once after every successful opening, with the new GL context current.
// Nonzero means ready; on 0 the entry ends the program.
int initScene(GlWindow& window, KeyState& keys);

// Once per frame, with the unsigned milliseconds since the previous frame.
void updateScene(std::uint32_t frameDeltaMs);

// Once per frame after updateScene: the whole frame into the back buffer.
void drawScene();

// Once per opened window after its message loop, its context still current.
void shutdownScene();
