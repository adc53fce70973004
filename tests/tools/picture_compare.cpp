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
#include <getopt.h>
#include <string>

#include "tests/support/picture.h"

int main(int argc, char* argv[])
{
    // The tool takes no options: getopt_long refuses any, so that a mistyped
    // one is not taken for a file name.
    const option none[] = {{nullptr, 0, nullptr, 0}};
    if (getopt_long(argc, argv, "", none, nullptr) != -1 || argc - optind != 2) {
        (void)std::fprintf(stderr, "usage: trevane_picture_compare EXPECTED.pbm FOUND.png\n");
        return 2;
    }
    const char* const expectedPath = argv[optind];
    const char* const foundPath = argv[optind + 1];
    CPicture expected;
    CPicture found;
    std::string error;
    if (!expected.ReadPbm(expectedPath, error) || !found.ReadPng(foundPath, error)) {
        (void)std::fprintf(stderr, "trevane_picture_compare: %s\n", error.c_str());
        return 2;
    }
    const std::string difference = found.DescribeDifference(expected);
    if (!difference.empty()) {
        std::printf("%s differs from %s: %s\n", foundPath, expectedPath, difference.c_str());
        return 1;
    }
    std::printf("%s is %s, %dx%d\n", foundPath, expectedPath, found.width, found.height);
    return 0;
}
