// trevane_pace: runs a program of trevane2's design under a private Xvfb and
// measures it from outside, as a user and a window manager see it.
//
//   compare  runs trevane2 and the bare program one after the other, in pairs,
//            and prints the medians, their ratios and the targets (compare.h);
//   soak     holds the display phase for minutes with pointer motion over the
//            window and watches the resident set (soak.h);
//   burst    queues a burst of pointer motion, then a close request, and times
//            the exit (burst.h);
//   flood    input of one kind (tests/support/input_kinds.h) in each phase, with
//            a close request, and the resident set across it (flood.h);
//   kinds    prints the names of those kinds, one a line.
//
// Every program runs in a fresh server of its own (session.h).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/burst.h"
#include "bench/compare.h"
#include "bench/flood.h"
#include "bench/soak.h"
#include "tests/support/input_kinds.h"
#include "tests/support/number_text.h"

namespace {

int Usage()
{
    (void)std::fprintf(
        stderr, "usage: trevane_pace compare [--pairs N] [--sample SECONDS] [--real-title T]\n"
                "                            [--bare-title T] [--plot SVG] REAL BARE\n"
                "       trevane_pace soak [--minutes M] [--title T] PROGRAM\n"
                "       trevane_pace burst [--events N] [--title T] PROGRAM\n"
                "       trevane_pace flood [--kind KIND] [--rate N] [--seconds S] [--close-at S]\n"
                "                          [--title T] PROGRAM\n"
                "       trevane_pace kinds\n"
                "Each run gets a private Xvfb. Exit status: 0 all targets met, 2 a target\n"
                "missed, 1 the measurement could not be made.\n");
    return 1;
}

// What the command line asks for: the mode, its options (each mode reads its
// own and ignores the rest) and the programs' paths.
struct COptions {
    std::string mode;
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
};

// Reads the value of the option found; false, with a line saying why, if a
// number is not one.
bool ReadValue(int found, const char* name, const char* value, COptions& options)
{
    bool read = true;
    switch (found) {
    case 'p':
        read = ReadNumber(value, options.pairs);
        break;
    case 's':
        read = ReadNumber(value, options.sampleSeconds);
        break;
    case 'm':
        read = ReadNumber(value, options.minutes);
        break;
    case 'e':
        read = ReadNumber(value, options.events);
        break;
    case 'R':
        options.realTitle = value;
        break;
    case 'B':
        options.bareTitle = value;
        break;
    case 't':
        options.title = value;
        break;
    case 'k':
        options.flood.kind = value;
        break;
    case 'r':
        read = ReadNumber(value, options.flood.rate);
        break;
    case 'S':
        read = ReadNumber(value, options.flood.floodSeconds);
        break;
    case 'c':
        read = ReadNumber(value, options.flood.closeAtSeconds);
        break;
    case 'P':
        options.plotPath = value;
        break;
    default:
        return false;
    }
    if (!read)
        (void)std::fprintf(stderr, "trevane_pace: --%s takes a number, not \"%s\"\n", name, value);
    return read;
}

bool Parse(int argc, char* argv[], COptions& options)
{
    if (argc < 2)
        return false;
    options.mode = argv[1];
    // Long options only; the letters are just the values getopt_long returns.
    const option known[] = {
        {"pairs", required_argument, nullptr, 'p'},
        {"sample", required_argument, nullptr, 's'},
        {"minutes", required_argument, nullptr, 'm'},
        {"events", required_argument, nullptr, 'e'},
        {"real-title", required_argument, nullptr, 'R'},
        {"bare-title", required_argument, nullptr, 'B'},
        {"title", required_argument, nullptr, 't'},
        {"kind", required_argument, nullptr, 'k'},
        {"rate", required_argument, nullptr, 'r'},
        {"seconds", required_argument, nullptr, 'S'},
        {"close-at", required_argument, nullptr, 'c'},
        {"plot", required_argument, nullptr, 'P'},
        {nullptr, 0, nullptr, 0},
    };
    // The mode stands where getopt_long expects the program's name; options
    // and paths may come in any order after it. getopt_long's own messages
    // would name the mode as the program: this says what was wrong instead.
    opterr = 0;
    int found = 0;
    int index = 0;
    while ((found = getopt_long(argc - 1, argv + 1, "", known, &index)) != -1) {
        if (found == '?') {
            (void)std::fprintf(stderr, "trevane_pace: %s is no option, or lacks its value\n",
                               argv[optind]);
            return false;
        }
        if (!ReadValue(found, known[index].name, optarg, options))
            return false;
    }
    options.paths.assign(argv + 1 + optind, argv + argc);
    return true;
}

// A parent's deadline or a closed terminal ends the driver, and with it (by
// the child runner's death signal) the program and its server, which then
// leave nothing on either output: the driver says so first.
void OnEndingSignal(int signal)
{
    char text[96];
    const int length = std::snprintf(
        text, sizeof text, "trevane_pace: ended by signal %d, with the runs under way\n", signal);
    if (length > 0)
        (void)!write(STDERR_FILENO, text, static_cast<size_t>(length));
    _exit(128 + signal);
}

}  // namespace

int main(int argc, char* argv[])
{
    COptions options;
    if (!Parse(argc, argv, options))
        return Usage();
    // Our own X connections and pipes to programs that end must not end us.
    (void)std::signal(SIGPIPE, SIG_IGN);
    for (const int ending : {SIGTERM, SIGINT, SIGHUP})
        (void)std::signal(ending, OnEndingSignal);

    const std::string& mode = options.mode;
    const std::vector<std::string>& paths = options.paths;
    const std::string& title = options.title;
    if (mode == "compare" && paths.size() == 2 && options.pairs >= 1 && options.sampleSeconds > 0)
        return Compare({paths[0], options.realTitle, "trevane2"},
                       {paths[1], options.bareTitle, "bare"}, options.pairs, options.sampleSeconds,
                       options.plotPath);
    if (mode == "soak" && paths.size() == 1 && options.minutes > 0)
        return Soak({paths[0], title, "soak"}, options.minutes);
    if (mode == "burst" && paths.size() == 1 && options.events >= 1)
        return Burst({paths[0], title, "burst"}, options.events);
    if (mode == "kinds" && paths.empty()) {
        for (const CInputKind& kind : inputKinds)
            std::printf("%s\n", kind.name);
        return 0;
    }
    if (mode == "flood" && paths.size() == 1 && options.flood.rate >= 0 &&
        options.flood.floodSeconds > 0)
        return Flood({paths[0], title, "flood"}, options.flood);
    return Usage();
}
