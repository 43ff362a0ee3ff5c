// WaitMessage over a platform whose wait ends without events: the core's
// answer says whether the wait failed or nothing can come any more.
#include <gtest/gtest.h>

#include "platform/core/driver.h"
#include "platform/win32.h"

namespace {

win32_core::WaitResult waitResult = win32_core::WaitResult::kNothingCanCome;

win32_core::WaitResult scriptedWait() { return waitResult; }

}  // namespace

const win32_core::Driver& win32_core::platformDriver() {
    static const Driver table = [] {
        Driver driver = nullDriver();
        driver.waitForEvents = scriptedWait;
        return driver;
    }();
    return table;
}

namespace {

TEST(CoreWait, WaitMessageAnswersWhatThePlatformsWaitGave) {
    waitResult = win32_core::WaitResult::kNothingCanCome;
    EXPECT_NE(WaitMessage(), FALSE);
    waitResult = win32_core::WaitResult::kFailed;
    EXPECT_EQ(WaitMessage(), FALSE);
}

}  // namespace
