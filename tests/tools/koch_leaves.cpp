// trevane_koch_leaves: draws the program's curve in this process, on SDL's
// dummy video driver with the software renderer, and writes its leaves to
// FILE in drawing order, one "x0 y0 x1 y1" a line. scripts/regenerate-leaves
// runs it to make tests/data/koch-leaves.txt.
//
//   trevane_koch_leaves FILE
#include <cstdio>
#include <fstream>
#include <getopt.h>

#include "tests/support/leaf_recorder.h"

int main(int argc, char* argv[])
{
    // The tool takes no options: getopt_long refuses any, so that a mistyped
    // one is not taken for a file name.
    const option none[] = {{nullptr, 0, nullptr, 0}};
    if (getopt_long(argc, argv, "", none, nullptr) != -1 || argc - optind != 1) {
        (void)std::fprintf(stderr, "usage: trevane_koch_leaves FILE\n");
        return 2;
    }
    CLeafRecorder recorder;
    recorder.RecordTheProgramsCurve();
    for (const std::string& fault : recorder.faults)
        (void)std::fprintf(stderr, "%s\n", fault.c_str());
    if (!recorder.faults.empty())
        return 1;

    const char* const path = argv[optind];
    std::ofstream out(path);
    out << "# The leaves of Trevane 2's Koch curve from (0, 240) to (639, 240), depth 5,\n"
           "# in drawing order, one a line: x0 y0 x1 y1, the end points truncated to\n"
           "# pixels as the curve hands them to the line rasteriser.\n"
           "# Made by scripts/regenerate-leaves from the program's own code.\n";
    CLeafRecorder::WriteList(out, recorder.leaves);
    out.close();
    if (!out) {
        (void)std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}
