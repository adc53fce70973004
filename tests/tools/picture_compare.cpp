// trevane_picture_compare: tells whether a picture taken of the program (a PNG,
// such as the browser tests' screenshot of the canvas) is the reference
// picture, for tests that see the program from outside an X server.
//
//   trevane_picture_compare [--scale N] EXPECTED.pbm FOUND.png
//
// With --scale N, FOUND.png must be the reference enlarged N times, each of
// its pixels a square of N x N pixels of one colour (a canvas drawn N device
// pixels a pixel). Exits with status 0 when every pixel is the same; otherwise
// it says what differs (the sizes, a square of two colours, or the first wrong
// pixel with both colours) and exits with status 1.
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>

#include "tests/support/picture.h"

namespace {

int Usage()
{
    (void)std::fprintf(stderr,
                       "usage: trevane_picture_compare [--scale N] EXPECTED.pbm FOUND.png\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    const option options[] = {{"scale", required_argument, nullptr, 's'}, {nullptr, 0, nullptr, 0}};
    int scale = 1;
    for (int option = 0; (option = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        char* end = nullptr;
        if (option != 's')
            return Usage();
        scale = static_cast<int>(std::strtol(optarg, &end, 10));
        if (*end != '\0' || scale < 1 || scale > 16)
            return Usage();
    }
    if (argc - optind != 2)
        return Usage();
    const char* const expectedPath = argv[optind];
    const char* const foundPath = argv[optind + 1];
    CPicture expected;
    CPicture found;
    std::string error;
    if (!expected.ReadPbm(expectedPath, error) || !found.ReadPng(foundPath, error)) {
        (void)std::fprintf(stderr, "trevane_picture_compare: %s\n", error.c_str());
        return 2;
    }
    CPicture shrunk;
    std::string difference;
    if (!found.Shrink(scale, shrunk, difference))
        difference += " (at scale " + std::to_string(scale) + ")";
    else
        difference = shrunk.DescribeDifference(expected);
    if (!difference.empty()) {
        std::printf("%s differs from %s: %s\n", foundPath, expectedPath, difference.c_str());
        return 1;
    }
    std::printf("%s is %s at scale %d, %dx%d\n", foundPath, expectedPath, scale, found.width,
                found.height);
    return 0;
}
