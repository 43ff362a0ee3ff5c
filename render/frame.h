// One frame of the scene: grid, ball, velocity line, contact marker and the
// text display, drawn by drawScene (declared in app/frame_contract.h).
#pragma once

#include "app/frame_contract.h"

// Where the text display sits: the plane in front of the eye and the common
// right edge of its rows.
constexpr float kHudDepth = -60.0f;
constexpr float kHudRightEdge = 32.0f;
