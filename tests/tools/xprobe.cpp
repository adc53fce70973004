// trevane_xprobe: runs a program in a private X server, waits for its window
// and captures it to a file, for scripts that need a real picture of it
// (scripts/regenerate-reference, scripts/screenshot), or that check it against
// a reference (the Windows build under wine, scripts/platforms/windows.sh).
//
//   trevane_xprobe [--title T] [--window-seconds W] [--wait-seconds S]
//                  [--give-up-seconds G] [--wait-pixel X,Y] [--pbm FILE]
//                  [--png FILE] [--expect FILE] [--frames DIR --every SECONDS]
//                  PROGRAM [ARGUMENTS...]
//
// The window must appear within W seconds: 60 unless told, more for a
// program that installs itself first, as scripts/test-package's does. The
// capture is taken once the program has run at least S seconds and the pixel
// (X, Y) of its window is no longer black, and then a moment later, so that it
// shows a settled picture; a run that has not shown it G seconds after its
// start (S + 120 unless told, more for a program run under emulation) has
// failed. Then the window gets a close request, and the
// program must end with status 0 and nothing on standard output. With
// --expect, the capture must also equal that PBM to the pixel.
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
#include <thread>
#include <vector>

#include "tests/support/number_text.h"
#include "tests/support/program_run.h"

namespace {

struct COptions {
    std::string title = "Trevane 2";
    double windowSeconds = 60;
    double waitSeconds = 0;
    double giveUpSeconds = -1;  // waitSeconds + 120 unless told
    int pixelX = -1;
    int pixelY = -1;
    std::string pbmPath;
    std::string pngPath;
    std::string framesDirectory;
    double everySeconds = 0.1;
    std::string expectedPath;
    std::string program;
    std::vector<std::string> arguments;
};

[[noreturn]] void Usage()
{
    (void)std::fprintf(
        stderr,
        "usage: trevane_xprobe [--title T] [--window-seconds W] [--wait-seconds S]"
        " [--give-up-seconds G] [--wait-pixel X,Y] [--pbm FILE] [--png FILE] [--expect FILE]"
        " [--frames DIR --every SECONDS] PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

[[noreturn]] void Fail(const std::string& message)
{
    (void)std::fprintf(stderr, "trevane_xprobe: %s\n", message.c_str());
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

// X,Y: two whole numbers with one comma between them.
void ReadPixel(const char* text, COptions& options)
{
    const std::string value = text;
    const std::string::size_type comma = value.find(',');
    if (comma == std::string::npos || !ReadNumber(value.substr(0, comma).c_str(), options.pixelX) ||
        !ReadNumber(value.substr(comma + 1).c_str(), options.pixelY)) {
        (void)std::fprintf(stderr, "trevane_xprobe: --wait-pixel takes X,Y, not \"%s\"\n", text);
        Usage();
    }
}

COptions Parse(int argc, char* argv[])
{
    enum {
        title = 1,
        windowSeconds,
        waitSeconds,
        giveUpSeconds,
        waitPixel,
        pbm,
        png,
        frames,
        every,
        expect
    };
    const option known[] = {
        {"title", required_argument, nullptr, title},
        {"window-seconds", required_argument, nullptr, windowSeconds},
        {"wait-seconds", required_argument, nullptr, waitSeconds},
        {"give-up-seconds", required_argument, nullptr, giveUpSeconds},
        {"wait-pixel", required_argument, nullptr, waitPixel},
        {"pbm", required_argument, nullptr, pbm},
        {"png", required_argument, nullptr, png},
        {"frames", required_argument, nullptr, frames},
        {"every", required_argument, nullptr, every},
        {"expect", required_argument, nullptr, expect},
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
        case windowSeconds:
            options.windowSeconds = Seconds(known[index].name, optarg);
            break;
        case waitSeconds:
            options.waitSeconds = Seconds(known[index].name, optarg);
            break;
        case giveUpSeconds:
            options.giveUpSeconds = Seconds(known[index].name, optarg);
            break;
        case waitPixel:
            ReadPixel(optarg, options);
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
        default:
            Usage();  // getopt_long has said what was wrong
        }
    }
    int at = optind;
    if (at >= argc ||
        (options.pbmPath.empty() && options.pngPath.empty() && options.expectedPath.empty()) ||
        options.everySeconds <= 0)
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

bool ShowsTheAwaitedPicture(const CPicture& picture, const COptions& options)
{
    if (options.pixelX < 0)
        return true;
    const bool inside =
        options.pixelX < picture.width && options.pixelY >= 0 && options.pixelY < picture.height;
    return inside && picture.At(options.pixelX, options.pixelY) != CPicture::black;
}

// Captures until the run is old enough and the marker pixel is drawn. A
// recording captures on every step, and the steps keep to their schedule
// however long a capture and its file take.
CPicture WaitForPicture(CProgramRun& run, const COptions& options, CRecording& recording)
{
    const double timeoutSeconds =
        options.giveUpSeconds >= 0 ? options.giveUpSeconds : options.waitSeconds + 120.0;
    const auto step = std::chrono::duration_cast<CChildProcess::Clock::duration>(
        std::chrono::duration<double>(recording.IsOn() ? options.everySeconds : 0.1));
    auto next = CChildProcess::Clock::now();
    CPicture picture;
    // Counted from the start, at the load: a busy machine stretches the run.
    CDeadline deadline(std::max(0.0, timeoutSeconds - run.program.SecondsSinceStart()));
    for (;;) {
        if (deadline.Passed())
            Fail("the window never showed the awaited picture: " + deadline.Report("the picture"));
        if (run.program.Wait(0))
            Fail("the program ended before the picture was taken");
        const double seconds = run.program.SecondsSinceStart();
        const bool oldEnough = seconds >= options.waitSeconds;
        if ((oldEnough || recording.IsOn()) && run.client.Capture(run.window, picture)) {
            if (recording.IsOn())
                recording.Add(picture, seconds);
            if (oldEnough && ShowsTheAwaitedPicture(picture, options))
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
    std::string error;
    if (!run.Start(options.program, {}, error, options.arguments))
        Fail(error);
    if (!run.WaitForWindow(options.title, options.windowSeconds))
        Fail("no window titled \"" + options.title + "\" appeared");

    CRecording recording;
    recording.directory = options.framesDirectory;
    const CPicture picture = WaitForPicture(run, options, recording);
    if (recording.IsOn())
        recording.WriteList();
    if (!options.pbmPath.empty() && !picture.WritePbm(options.pbmPath, error))
        Fail(error);
    if (!options.pngPath.empty() && !picture.WritePng(options.pngPath, error))
        Fail(error);
    if (!options.expectedPath.empty()) {
        CPicture expected;
        if (!expected.ReadPbm(options.expectedPath, error))
            Fail(error);
        const std::string difference = picture.DescribeDifference(expected);
        if (!difference.empty())
            Fail("the window differs from " + options.expectedPath + ": " + difference);
    }

    run.watch.RequestClose();
    if (!run.program.Wait(60.0))
        Fail("the program did not end after the close request");
    const CChildExit& exit = run.program.Exit();
    if (!exit.exited || exit.status != 0 || !run.program.Output().empty())
        Fail("the program ended badly (status " + std::to_string(exit.status) + ", signal " +
             std::to_string(exit.signal) + "), its output: " + run.program.Output() +
             run.program.ErrorOutput());
    std::printf("captured %dx%d after %.2f s\n", picture.width, picture.height,
                exit.elapsedSeconds);
    if (recording.IsOn())
        std::printf("recorded %d frames in %s\n", recording.count, options.framesDirectory.c_str());
    return 0;
}
