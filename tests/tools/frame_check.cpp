// trevane_frame_check: tells whether the frames of a recording of the
// animation (trevane_xprobe --frames) are what the program presents, for
// scripts/screenshot before it turns them into the README's animation.
//
//   trevane_frame_check FRAME.png...
//
// Every frame must be the curve drawn up to some leaf and nothing else (not a
// frame torn between two presents), no frame may show fewer leaves than the
// one before, and the last one must be the finished curve. It prints one line
// per frame with its leaf count, then a summary; on a fault it names the
// frame and why, and exits with status 1.
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>

#include "tests/support/koch_prefixes.h"
#include "tests/support/picture.h"

namespace {

[[noreturn]] void Fail(const std::string& message)
{
    (void)std::fprintf(stderr, "trevane_frame_check: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The tool takes no options: getopt_long refuses any, so that a mistyped
    // one is not taken for a file name.
    const option none[] = {{nullptr, 0, nullptr, 0}};
    if (getopt_long(argc, argv, "", none, nullptr) != -1 || argc - optind < 1) {
        (void)std::fprintf(stderr, "usage: trevane_frame_check FRAME.png...\n");
        return 2;
    }
    CKochPrefixes prefixes;
    std::string error;
    if (!prefixes.Record(error))
        Fail("the curve drawn here is not a growing curve: " + error);

    int previous = 0;
    int largestStep = 0;
    for (int i = optind; i < argc; ++i) {
        CPicture frame;
        if (!frame.ReadPng(argv[i], error))
            Fail(error);
        std::string why;
        const int leaves = prefixes.MatchingLeafCount(frame, why);
        if (leaves < 0)
            Fail(std::string(argv[i]) + " is not the curve drawn up to a leaf: " + why);
        if (leaves < previous)
            Fail(std::string(argv[i]) + " shows " + std::to_string(leaves) +
                 " leaves, the frame before it " + std::to_string(previous));
        if (i > optind && leaves - previous > largestStep)
            largestStep = leaves - previous;
        std::printf("%s %d\n", argv[i], leaves);
        previous = leaves;
    }
    if (previous != prefixes.LeafCount())
        Fail("the last frame shows " + std::to_string(previous) + " of the " +
             std::to_string(prefixes.LeafCount()) + " leaves");
    std::printf("%d frames, each the curve after some leaf, in order; at most %d leaves apart\n",
                argc - optind, largestStep);
    return 0;
}
