// trevane_xprobe: runs a program in a private X server, waits for its window
// and captures it to a file, for scripts that need a real picture of it
// (scripts/regenerate-reference, scripts/screenshot), or that check it against
// a reference (the Windows build under wine, scripts/platforms/windows.sh).
//
//   trevane_xprobe [--title T] [--window-seconds W] [--wait-seconds S]
//                  [--wait-pixel X,Y] [--pbm FILE] [--png FILE] [--expect FILE]
//                  [--frames DIR --every SECONDS] PROGRAM [ARGUMENTS...]
//
// The window must appear within W seconds: 60 unless told, more for a
// program that installs itself first, as scripts/test-package's does. The
// capture is taken once the program has run at least S seconds and the pixel
// (X, Y) of its window is no longer black, and then a moment later, so that it
// shows a settled picture. Then the window gets a close request, and the
// program must end with status 0 and nothing on standard output. With
// --expect, the capture must also equal that PBM to the pixel.
//
// With --frames, the window is also recorded from its appearance until the
// awaited picture: a capture every SECONDS (0.1 unless told) on a steady
// schedule, written to DIR/frame-0001.png and on, and DIR/frames.txt, one line
// per frame with its file name and the seconds from the program's start to its
// capture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

namespace {

struct COptions {
    std::string title = "Trevane 2";
    double windowSeconds = 60;
    double waitSeconds = 0;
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
    (void)std::fprintf(stderr,
                       "usage: trevane_xprobe [--title T] [--window-seconds W] [--wait-seconds S]"
                       " [--wait-pixel X,Y] [--pbm FILE] [--png FILE] [--expect FILE]"
                       " [--frames DIR --every SECONDS] PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

COptions Parse(int argc, char* argv[])
{
    COptions options;
    int at = 1;
    for (; at < argc && std::string(argv[at]).rfind("--", 0) == 0; ++at) {
        const std::string flag = argv[at];
        if (at + 1 >= argc)
            Usage();
        const std::string value = argv[++at];
        if (flag == "--title")
            options.title = value;
        else if (flag == "--window-seconds")
            options.windowSeconds = std::stod(value);
        else if (flag == "--wait-seconds")
            options.waitSeconds = std::stod(value);
        else if (flag == "--wait-pixel" &&
                 std::sscanf(value.c_str(), "%d,%d", &options.pixelX, &options.pixelY) == 2)
            continue;
        else if (flag == "--pbm")
            options.pbmPath = value;
        else if (flag == "--png")
            options.pngPath = value;
        else if (flag == "--frames")
            options.framesDirectory = value;
        else if (flag == "--every")
            options.everySeconds = std::stod(value);
        else if (flag == "--expect")
            options.expectedPath = value;
        else
            Usage();
    }
    if (at >= argc ||
        (options.pbmPath.empty() && options.pngPath.empty() && options.expectedPath.empty()) ||
        options.everySeconds <= 0)
        Usage();
    options.program = argv[at++];
    options.arguments.assign(argv + at, argv + argc);
    return options;
}

[[noreturn]] void Fail(const std::string& message)
{
    (void)std::fprintf(stderr, "trevane_xprobe: %s\n", message.c_str());
    std::exit(1);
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
    const double timeoutSeconds = options.waitSeconds + 120.0;
    const auto step = std::chrono::duration_cast<CChildProcess::Clock::duration>(
        std::chrono::duration<double>(recording.IsOn() ? options.everySeconds : 0.1));
    auto next = CChildProcess::Clock::now();
    CPicture picture;
    for (;;) {
        if (run.program.SecondsSinceStart() > timeoutSeconds)
            Fail("the window never showed the awaited picture");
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

    run.client.SendCloseRequest(run.window);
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
