// The contract suite's start in the page: GoogleTest's run, then the page
// told the result (tests/web/contract.js waits for it).
#include <emscripten.h>
#include <gtest/gtest.h>

namespace {

EM_JS(void, tellDone, (int status), { Module.onDone(status); });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    tellDone(status);
    return status;
}
