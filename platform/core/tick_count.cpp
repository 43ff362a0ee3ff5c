// GetTickCount: the driver's 32-bit millisecond counter, which wraps after
// 49.7 days as Windows' does. The message queues stamp their messages with it.
#include "platform/core/core_state.h"

DWORD GetTickCount() {
    win32_core::observe("GetTickCount", {});
    return win32_core::driver().tickCount();
}
