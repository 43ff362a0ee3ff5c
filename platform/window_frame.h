// The frame Windows draws around a window, as the drivers under the core
// account for it: the metrics of Windows 10 at 96 DPI, so that the shell's
// sizes and positions come out there as they do on Windows.
//
// AdjustWindowRectEx grows a client rectangle by this frame, and
// CreateWindowExA takes it off the outer rectangle again, so an adjusted
// rectangle gives exactly the client size that was asked for. A sizing frame
// is 8 px (4 px border plus 4 px padding) and puts the client at (8, 31) of the
// outer rectangle; a fixed dialog frame is 3 px, client at (3, 26). The drivers
// draw no menu bars, so a menu adds nothing.
#pragma once

#include "platform/win32.h"

namespace window_frame {

constexpr int kSizingFrame = 8;
constexpr int kFixedFrame = 3;
constexpr int kThinBorder = 1;
constexpr int kCaptionHeight = 23;

struct Frame {
    int left;
    int top;
    int right;
    int bottom;
};

// How far the outer rectangle of a window of this style reaches beyond its
// client area. A popup without border bits has no frame at all.
constexpr Frame frameOf(DWORD style) {
    int side = 0;
    if ((style & WS_THICKFRAME) != 0) {
        side = kSizingFrame;
    } else if ((style & WS_DLGFRAME) != 0) {
        side = kFixedFrame;
    } else if ((style & WS_BORDER) != 0) {
        side = kThinBorder;
    }
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return Frame{side, side + caption, side, side};
}

struct Size {
    int width;
    int height;
};

// The largest outer size Windows lets a framed window have (SM_CXMAXTRACK,
// SM_CYMAXTRACK): the screen, a sizing frame on either side and 2 px more on
// each. A window asked larger is made this size, its client area smaller by
// the frame: on a 1024 x 768 screen a 1024 x 768 client area asked for with a
// sizing frame comes out 1024 x 749. (Wine derives it the same way from its
// own, thinner frame and caption, and gets 1024 x 753.)
constexpr Size largestTrackingSize(int screenWidth, int screenHeight) {
    return Size{screenWidth + 4 + 2 * kSizingFrame, screenHeight + 4 + 2 * kSizingFrame};
}

}  // namespace window_frame
