// trevane_pace: runs a program of trevane2's design under a private Xvfb and
// measures it from outside, as a user and a window manager see it.
//
//   compare  runs trevane2 and the bare program one after the other, in pairs,
//            and prints the medians, their ratios and the targets (compare.h);
//   soak     holds the display phase for minutes with pointer motion over the
//            window and watches the resident set (soak.h);
//   burst    queues a burst of pointer motion, then a close request, and times
//            the exit (burst.h);
//   flood    input of one kind (motion, typing, the wheel, clicks, all) in each
//            phase, with a close request, and the resident set across it
//            (flood.h).
//
// Every program runs in a fresh server of its own (session.h).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/burst.h"
#include "bench/compare.h"
#include "bench/flood.h"
#include "bench/soak.h"

namespace {

int Usage()
{
    (void)std::fprintf(
        stderr, "usage: trevane_pace compare [--pairs N] [--sample SECONDS] [--real-title T]\n"
                "                            [--bare-title T] [--plot SVG] REAL BARE\n"
                "       trevane_pace soak [--minutes M] [--title T] PROGRAM\n"
                "       trevane_pace burst [--events N] [--title T] PROGRAM\n"
                "       trevane_pace flood [--kind motion|typing|wheel|clicks|all] [--rate N]\n"
                "                          [--seconds S] [--close-at S] [--title T] PROGRAM\n"
                "Each run gets a private Xvfb. Exit status: 0 all targets met, 2 a target\n"
                "missed, 1 the measurement could not be made.\n");
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int pairs = 3;
    double sampleSeconds = 5;
    double minutes = 3;
    int events = 500;
    std::string realTitle = "Trevane 2";
    std::string bareTitle = "Trevane 2 bare";
    std::string title = "Trevane 2";
    std::string plotPath;
    FloodPlan flood;
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--pairs" && hasValue)
            pairs = std::atoi(argv[++i]);
        else if (option == "--sample" && hasValue)
            sampleSeconds = std::atof(argv[++i]);
        else if (option == "--minutes" && hasValue)
            minutes = std::atof(argv[++i]);
        else if (option == "--events" && hasValue)
            events = std::atoi(argv[++i]);
        else if (option == "--real-title" && hasValue)
            realTitle = argv[++i];
        else if (option == "--bare-title" && hasValue)
            bareTitle = argv[++i];
        else if (option == "--title" && hasValue)
            title = argv[++i];
        else if (option == "--kind" && hasValue)
            flood.kind = argv[++i];
        else if (option == "--rate" && hasValue)
            flood.rate = std::atof(argv[++i]);
        else if (option == "--seconds" && hasValue)
            flood.floodSeconds = std::atof(argv[++i]);
        else if (option == "--close-at" && hasValue)
            flood.closeAtSeconds = std::atof(argv[++i]);
        else if (option == "--plot" && hasValue)
            plotPath = argv[++i];
        else if (option.rfind("--", 0) == 0)
            return Usage();
        else
            paths.push_back(option);
    }
    // Our own X connections and pipes to programs that end must not end us.
    (void)std::signal(SIGPIPE, SIG_IGN);

    if (mode == "compare" && paths.size() == 2 && pairs >= 1 && sampleSeconds > 0)
        return Compare({paths[0], realTitle, "trevane2"}, {paths[1], bareTitle, "bare"}, pairs,
                       sampleSeconds, plotPath);
    if (mode == "soak" && paths.size() == 1 && minutes > 0)
        return Soak({paths[0], title, "soak"}, minutes);
    if (mode == "burst" && paths.size() == 1 && events >= 1)
        return Burst({paths[0], title, "burst"}, events);
    if (mode == "flood" && paths.size() == 1 && flood.rate >= 0 && flood.floodSeconds > 0)
        return Flood({paths[0], title, "flood"}, flood);
    return Usage();
}
