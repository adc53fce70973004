// trevane_picture_compare: tells whether a picture taken of the program (a PNG,
// such as the browser tests' screenshot of the canvas) is the reference
// picture, for tests that see the program from outside an X server.
//
//   trevane_picture_compare EXPECTED.pbm FOUND.png
//
// Exits with status 0 when every pixel is the same; otherwise it says what
// differs (the sizes, or the first wrong pixel with both colours) and exits
// with status 1.
#include <cstdio>
#include <string>

#include "tests/support/picture.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: trevane_picture_compare EXPECTED.pbm FOUND.png\n");
        return 2;
    }
    CPicture expected;
    CPicture found;
    std::string error;
    if (!expected.ReadPbm(argv[1], error) || !found.ReadPng(argv[2], error)) {
        (void)std::fprintf(stderr, "trevane_picture_compare: %s\n", error.c_str());
        return 2;
    }
    const std::string difference = found.DescribeDifference(expected);
    if (!difference.empty()) {
        std::printf("%s differs from %s: %s\n", argv[2], argv[1], difference.c_str());
        return 1;
    }
    std::printf("%s is %s, %dx%d\n", argv[2], argv[1], found.width, found.height);
    return 0;
}
