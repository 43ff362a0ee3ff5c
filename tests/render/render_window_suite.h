// The GoogleTest base of the drawing tests: one window per suite.
#pragma once

#include <gtest/gtest.h>

#include "tests/render/render_gl_support.h"

namespace render_test {

// A test suite that draws into one window, opened before its first test and
// closed after its last: opening a window and building the glyphs per test
// would make the suite slow without testing anything more.
class WindowSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testWindow = new TestWindow;
        ASSERT_TRUE(testWindow->openAndInit());
    }
    static void TearDownTestSuite() {
        testWindow->close();
        delete testWindow;
        testWindow = nullptr;
    }

    static inline TestWindow* testWindow = nullptr;
};

}  // namespace render_test
