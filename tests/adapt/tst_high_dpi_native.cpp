// A screen that the platform itself reports in logical pixels, 1280 x 800, at
// two device pixels per logical pixel (as Wayland and macOS do).
#include "support_high_dpi.h"

int main(int argc, char* argv[]) {
    return runHighDpiTest(argc, argv, R"({
        "windowFrameMargins": false,
        "screens": [ { "name": "retina", "x": 0, "y": 0, "width": 1280, "height": 800,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2 } ]
    })");
}
