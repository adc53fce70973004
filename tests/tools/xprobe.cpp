// trevane_xprobe: runs a program in a private X server, waits for its window
// and captures it to a file, for scripts that need a real picture of it
// (scripts/regenerate-reference, scripts/screenshot), or that check it against
// a reference (the Windows build under wine, scripts/platforms/windows.sh).
//
//   trevane_xprobe [--title T] [--screen WxH] [--window-seconds W] [--wait-seconds S]
//                  [--give-up-seconds G | --still-seconds T] [--wait-pixel X,Y]
//                  [--pbm FILE] [--png FILE] [--expect FILE [--placed]]
//                  [--frames DIR --every SECONDS] [--meanwhile COMMAND]
//                  [--status-file FILE] PROGRAM [ARGUMENTS...]
//
// The private server's screen is 1024x768 unless told. The window must
// appear within W seconds: 60 unless told, more for a program that installs
// itself first, as scripts/test-package's does. The
// capture is taken once the program has run at least S seconds and the pixel
// (X, Y) of its window is no longer black, and then a moment later, so that it
// shows a settled picture; a run that has not shown it G seconds after its
// start (S + 120 unless told, more for a program run under emulation) has
// failed. With --still-seconds the run has no such deadline: it has failed
// once its window has not changed for T seconds (on a busy machine the curve
// grows slower, but it grows). Then the window gets a close request, and the
// program must end with status 0 and nothing on standard output. With
// --expect, the capture must also equal that PBM to the pixel; with --placed
// too, a larger window must show it at the largest whole-number scale that
// fits, centred on black, and --wait-pixel is a pixel of the PBM, found
// through that placement. With --meanwhile, COMMAND runs (through /bin/sh,
// with DISPLAY naming the private server) once the picture has been taken,
// with the program still running, and must end with status 0. With
// --status-file, the program's status is the number in FILE when it has
// ended, not its process's: a Windows program run under wine through
// tests/windows/exit_code.cpp, which writes the exit code that Windows keeps
// there, since wine may kill a process that is slow to leave after its last
// thread has ended. The file is removed before the program starts.
//
// With --frames, the window is also recorded from its appearance until the
// awaited picture: a capture every SECONDS (0.1 unless told) on a steady
// schedule, written to DIR/frame-0001.png and on, and DIR/frames.txt, one line
// per frame with its file name and the seconds from the program's start to its
// capture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <getopt.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "tests/support/number_text.h"
#include "tests/support/program_run.h"

namespace {

struct COptions {
    std::string title = "Trevane 2";
    int screenWidth = 1024;
    int screenHeight = 768;
    double windowSeconds = 60;
    double waitSeconds = 0;
    double giveUpSeconds = -1;  // waitSeconds + 120 unless told
    double stillSeconds = -1;   // no limit on an unchanging window unless told
    int pixelX = -1;
    int pixelY = -1;
    std::string pbmPath;
    std::string pngPath;
    std::string framesDirectory;
    double everySeconds = 0.1;
    std::string expectedPath;
    bool placed = false;
    std::string meanwhile;
    std::string statusPath;
    std::string program;
    std::vector<std::string> arguments;
};

[[noreturn]] void Usage()
{
    (void)std::fprintf(
        stderr,
        "usage: trevane_xprobe [--title T] [--screen WxH] [--window-seconds W] [--wait-seconds S]"
        " [--give-up-seconds G | --still-seconds T] [--wait-pixel X,Y] [--pbm FILE]"
        " [--png FILE] [--expect FILE [--placed]] [--frames DIR --every SECONDS]"
        " [--meanwhile COMMAND] [--status-file FILE] PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

// A failure says the load average too: a wait that ran out may have met a
// busy machine.
[[noreturn]] void Fail(const std::string& message)
{
    std::string load;
    std::ifstream file("/proc/loadavg");
    if (std::getline(file, load))
        load = " (load average " + load.substr(0, load.find(' ')) + ")";
    (void)std::fprintf(stderr, "trevane_xprobe: %s%s\n", message.c_str(), load.c_str());
    std::exit(1);
}

// A value that is not a number ends the tool as a wrong command line does.
[[noreturn]] void NotANumber(const char* option, const char* text)
{
    (void)std::fprintf(stderr, "trevane_xprobe: --%s takes a number, not \"%s\"\n", option, text);
    Usage();
}

double Seconds(const char* option, const char* text)
{
    double seconds = 0;
    if (!ReadNumber(text, seconds))
        NotANumber(option, text);
    return seconds;
}

// Two whole numbers with the separator between them: --wait-pixel's X,Y and
// --screen's WxH.
void ReadPair(const char* option, const char* form, char separator, const char* text, int& first,
              int& second)
{
    const std::string value = text;
    const std::string::size_type at = value.find(separator);
    if (at == std::string::npos || !ReadNumber(value.substr(0, at).c_str(), first) ||
        !ReadNumber(value.substr(at + 1).c_str(), second)) {
        (void)std::fprintf(stderr, "trevane_xprobe: %s takes %s, not \"%s\"\n", option, form, text);
        Usage();
    }
}

COptions Parse(int argc, char* argv[])
{
    enum {
        title = 1,
        screen,
        windowSeconds,
        waitSeconds,
        giveUpSeconds,
        stillSeconds,
        waitPixel,
        pbm,
        png,
        frames,
        every,
        expect,
        placed,
        meanwhile,
        statusFile
    };
    const option known[] = {
        {"title", required_argument, nullptr, title},
        {"screen", required_argument, nullptr, screen},
        {"window-seconds", required_argument, nullptr, windowSeconds},
        {"wait-seconds", required_argument, nullptr, waitSeconds},
        {"give-up-seconds", required_argument, nullptr, giveUpSeconds},
        {"still-seconds", required_argument, nullptr, stillSeconds},
        {"wait-pixel", required_argument, nullptr, waitPixel},
        {"pbm", required_argument, nullptr, pbm},
        {"png", required_argument, nullptr, png},
        {"frames", required_argument, nullptr, frames},
        {"every", required_argument, nullptr, every},
        {"expect", required_argument, nullptr, expect},
        {"placed", no_argument, nullptr, placed},
        {"meanwhile", required_argument, nullptr, meanwhile},
        {"status-file", required_argument, nullptr, statusFile},
        {nullptr, 0, nullptr, 0},
    };
    COptions options;
    // "+": the options end at PROGRAM; what follows it is the program's own.
    int found = 0;
    int index = 0;
    while ((found = getopt_long(argc, argv, "+", known, &index)) != -1) {
        switch (found) {
        case title:
            options.title = optarg;
            break;
        case screen:
            ReadPair("--screen", "WxH", 'x', optarg, options.screenWidth, options.screenHeight);
            break;
        case windowSeconds:
            options.windowSeconds = Seconds(known[index].name, optarg);
            break;
        case waitSeconds:
            options.waitSeconds = Seconds(known[index].name, optarg);
            break;
        case giveUpSeconds:
            options.giveUpSeconds = Seconds(known[index].name, optarg);
            break;
        case stillSeconds:
            options.stillSeconds = Seconds(known[index].name, optarg);
            break;
        case waitPixel:
            ReadPair("--wait-pixel", "X,Y", ',', optarg, options.pixelX, options.pixelY);
            break;
        case pbm:
            options.pbmPath = optarg;
            break;
        case png:
            options.pngPath = optarg;
            break;
        case frames:
            options.framesDirectory = optarg;
            break;
        case every:
            options.everySeconds = Seconds(known[index].name, optarg);
            break;
        case expect:
            options.expectedPath = optarg;
            break;
        case placed:
            options.placed = true;
            break;
        case meanwhile:
            options.meanwhile = optarg;
            break;
        case statusFile:
            options.statusPath = optarg;
            break;
        default:
            Usage();  // getopt_long has said what was wrong
        }
    }
    int at = optind;
    if (at >= argc ||
        (options.pbmPath.empty() && options.pngPath.empty() && options.expectedPath.empty()) ||
        options.everySeconds <= 0 || (options.placed && options.expectedPath.empty()) ||
        (options.giveUpSeconds >= 0 && options.stillSeconds >= 0))
        Usage();
    options.program = argv[at++];
    options.arguments.assign(argv + at, argv + argc);
    return options;
}

// The frames of a recording, written as they are captured; the list of their
// capture times is written at the end.
struct CRecording {
    std::string directory;
    int count = 0;
    std::string list;  // frames.txt

    bool IsOn() const { return !directory.empty(); }

    void Add(const CPicture& frame, double seconds)
    {
        char name[32];
        (void)std::snprintf(name, sizeof name, "frame-%04d.png", ++count);
        std::string error;
        if (!frame.WritePng(directory + "/" + name, error))
            Fail(error);
        char line[64];
        (void)std::snprintf(line, sizeof line, "%s %.4f\n", name, seconds);
        list += line;
    }

    void WriteList() const
    {
        std::ofstream file(directory + "/frames.txt", std::ios::trunc);
        file << list;
        file.close();
        if (!file)
            Fail("cannot write " + directory + "/frames.txt");
    }
};

// Where a picture of width x height sits in a window of the captured size:
// at the largest whole-number scale that fits (at least 1), centred.
struct CPlacement {
    int scale = 1;
    int left = 0;
    int top = 0;
};

CPlacement Place(int width, int height, const CPicture& window)
{
    CPlacement placement;
    if (width <= 0 || height <= 0)
        return placement;
    placement.scale = std::max(1, std::min(window.width / width, window.height / height));
    placement.left = (window.width - width * placement.scale) / 2;
    placement.top = (window.height - height * placement.scale) / 2;
    return placement;
}

// The reference as a window of the captured size shows it when placed.
CPicture PlacedReference(const CPicture& reference, const CPicture& window)
{
    const CPlacement placement = Place(reference.width, reference.height, window);
    CPicture expected(window.width, window.height);
    for (int y = 0; y < reference.height * placement.scale; ++y)
        for (int x = 0; x < reference.width * placement.scale; ++x)
            if (placement.left + x < window.width && placement.top + y < window.height)
                expected.Set(placement.left + x, placement.top + y,
                             reference.At(x / placement.scale, y / placement.scale));
    return expected;
}

bool ShowsTheAwaitedPicture(const CPicture& picture, const COptions& options,
                            const CPicture& reference)
{
    if (options.pixelX < 0)
        return true;
    int x = options.pixelX;
    int y = options.pixelY;
    if (options.placed) {
        const CPlacement placement = Place(reference.width, reference.height, picture);
        x = placement.left + x * placement.scale;
        y = placement.top + y * placement.scale;
    }
    const bool inside = x < picture.width && y >= 0 && y < picture.height;
    return inside && picture.At(x, y) != CPicture::black;
}

// Captures until the run is old enough and the marker pixel is drawn. A
// recording captures on every step, and the steps keep to their schedule
// however long a capture and its file take. Watching for a still window, it
// captures every second before the run is old enough too.
CPicture WaitForPicture(CProgramRun& run, const COptions& options, CRecording& recording,
                        const CPicture& reference)
{
    const bool watchStill = options.stillSeconds >= 0;
    const double timeoutSeconds =
        options.giveUpSeconds >= 0 ? options.giveUpSeconds : options.waitSeconds + 120.0;
    CPicture last;
    double changedAt = run.program.SecondsSinceStart();
    double lastLook = -1.0;
    const auto step = std::chrono::duration_cast<CChildProcess::Clock::duration>(
        std::chrono::duration<double>(recording.IsOn() ? options.everySeconds : 0.1));
    auto next = CChildProcess::Clock::now();
    CPicture picture;
    // Counted from the start, at the load: a busy machine stretches the run.
    CDeadline deadline(std::max(0.0, timeoutSeconds - run.program.SecondsSinceStart()));
    for (;;) {
        const double seconds = run.program.SecondsSinceStart();
        if (!watchStill && deadline.Passed())
            Fail("the window never showed the awaited picture: " + deadline.Report("the picture"));
        if (watchStill && seconds - changedAt > options.stillSeconds)
            Fail("the window never showed the awaited picture: it stayed the same for " +
                 std::to_string(static_cast<int>(options.stillSeconds)) + " s");
        if (run.program.Wait(0))
            Fail("the program ended before the picture was taken");
        const bool oldEnough = seconds >= options.waitSeconds;
        const bool look =
            oldEnough || recording.IsOn() || (watchStill && seconds - lastLook >= 1.0);
        if (look && run.client.Capture(run.window, picture)) {
            lastLook = seconds;
            if (picture != last) {
                changedAt = seconds;
                last = picture;
            }
            if (recording.IsOn())
                recording.Add(picture, seconds);
            if (oldEnough && ShowsTheAwaitedPicture(picture, options, reference))
                break;
        }
        next += step;
        std::this_thread::sleep_until(next);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!run.client.Capture(run.window, picture))
        Fail("the window could not be captured");
    return picture;
}

}  // namespace

int main(int argc, char* argv[])
{
    const COptions options = Parse(argc, argv);
    CProgramRun run;
    run.server.screenWidth = options.screenWidth;
    run.server.screenHeight = options.screenHeight;
    std::string error;
    if (!options.statusPath.empty())
        (void)std::remove(options.statusPath.c_str());
    if (!run.Start(options.program, {}, error, options.arguments))
        Fail(error);
    if (!run.WaitForWindow(options.title, options.windowSeconds))
        Fail("no window titled \"" + options.title + "\" appeared");

    CPicture expected;
    if (!options.expectedPath.empty() && !expected.ReadPbm(options.expectedPath, error))
        Fail(error);
    CRecording recording;
    recording.directory = options.framesDirectory;
    const CPicture picture = WaitForPicture(run, options, recording, expected);
    if (recording.IsOn())
        recording.WriteList();
    if (!options.pbmPath.empty() && !picture.WritePbm(options.pbmPath, error))
        Fail(error);
    if (!options.pngPath.empty() && !picture.WritePng(options.pngPath, error))
        Fail(error);
    if (!options.expectedPath.empty()) {
        const std::string difference = picture.DescribeDifference(
            options.placed ? PlacedReference(expected, picture) : expected);
        if (!difference.empty())
            Fail("the window differs from " + options.expectedPath +
                 (options.placed ? " placed at a whole scale" : "") + ": " + difference);
    }
    if (!options.meanwhile.empty()) {
        // In the program's X server, as the program sees it.
        setenv("DISPLAY", run.server.Display().c_str(), 1);
        const int status = std::system(options.meanwhile.c_str());
        if (status != 0)
            Fail("\"" + options.meanwhile + "\", run while the program ran, ended with status " +
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status));
    }

    run.watch.RequestClose();
    if (!run.program.Wait(60.0))
        Fail("the program did not end after the close request");
    const CChildExit& exit = run.program.Exit();
    std::string ending =
        "status " + std::to_string(exit.status) + ", signal " + std::to_string(exit.signal);
    bool success = exit.exited && exit.status == 0;
    if (!options.statusPath.empty()) {
        // A Windows exit code may be larger than an int: it is compared as text.
        std::string status;
        std::ifstream file(options.statusPath);
        const bool written = static_cast<bool>(std::getline(file, status));
        success = written && status == "0";
        ending = (written ? "status " + status + " in " : "no status in ") + options.statusPath +
                 "; its process's " + ending;
    }
    if (!success || !run.program.Output().empty())
        Fail("the program ended badly (" + ending + "), its output: " + run.program.Output() +
             run.program.ErrorOutput());
    std::printf("captured %dx%d after %.2f s\n", picture.width, picture.height,
                exit.elapsedSeconds);
    if (!options.statusPath.empty())
        std::printf("ended with %s\n", ending.c_str());
    if (recording.IsOn())
        std::printf("recorded %d frames in %s\n", recording.count, options.framesDirectory.c_str());
    return 0;
}
