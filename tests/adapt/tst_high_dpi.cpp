// A screen of 2560 x 1600 device pixels at 192 dots per inch, as an X11
// desktop reports it: Qt scales by 2 to a logical 1280 x 800.
#include "support_high_dpi.h"

int main(int argc, char* argv[]) {
    return runHighDpiTest(argc, argv, R"({
        "windowFrameMargins": false,
        "screens": [ { "name": "hidpi", "x": 0, "y": 0, "width": 2560, "height": 1600,
                       "logicalDpi": 192, "logicalBaseDpi": 96, "dpr": 1 } ]
    })");
}
