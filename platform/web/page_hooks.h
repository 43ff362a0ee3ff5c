// What the driver tells the page's scripts and what they ask of it
// (page_hooks.cpp): the text each frame drew, and the size a fitted window's
// picture is drawn at.
#pragma once

#include "platform/core/core.h"

namespace web_driver {

// At the swap: the text the frame drew goes to the page's onDrawnText when it
// differs from what the page has.
void showDrawnText(win32_core::WindowRecord* window);

}  // namespace web_driver
