// The title bar's close for the end-to-end tests, from the command line.
//
//   orvanth_send_close WINDOW_ID      (decimal or 0x hex)
#include <cstdio>
#include <cstdlib>

#include "tests/tools/x_close.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
        return 2;
    }
    if (!sendDeleteWindow(std::strtoul(argv[1], nullptr, 0))) {
        std::fprintf(stderr, "%s: the close request could not be sent\n", argv[0]);
        return 1;
    }
    return 0;
}
