// trevane_xprobe: runs a program in a private X server, waits for its window
// and captures it to a file, for scripts that need a real picture of it
// (scripts/regenerate-reference, scripts/screenshot).
//
//   trevane_xprobe [--title T] [--wait-seconds S] [--wait-pixel X,Y]
//                  [--pbm FILE] [--png FILE] PROGRAM [ARGUMENTS...]
//
// The capture is taken once the program has run at least S seconds and the
// pixel (X, Y) of its window is no longer black, and then a moment later, so
// that it shows a settled picture. Then the window gets a close request, and the
// program must end with status 0 and nothing on standard output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

namespace {

struct COptions {
    std::string title = "Trevane 2";
    double waitSeconds = 0;
    int pixelX = -1;
    int pixelY = -1;
    std::string pbmPath;
    std::string pngPath;
    std::string program;
    std::vector<std::string> arguments;
};

[[noreturn]] void Usage()
{
    (void)std::fprintf(stderr,
                       "usage: trevane_xprobe [--title T] [--wait-seconds S] [--wait-pixel X,Y]"
                       " [--pbm FILE] [--png FILE] PROGRAM [ARGUMENTS...]\n");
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
        else if (flag == "--wait-seconds")
            options.waitSeconds = std::stod(value);
        else if (flag == "--wait-pixel" &&
                 std::sscanf(value.c_str(), "%d,%d", &options.pixelX, &options.pixelY) == 2)
            continue;
        else if (flag == "--pbm")
            options.pbmPath = value;
        else if (flag == "--png")
            options.pngPath = value;
        else
            Usage();
    }
    if (at >= argc || (options.pbmPath.empty() && options.pngPath.empty()))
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

// Captures until the run is old enough and the marker pixel is drawn.
CPicture WaitForPicture(CProgramRun& run, const COptions& options)
{
    const double timeoutSeconds = options.waitSeconds + 120.0;
    CPicture picture;
    for (;;) {
        if (run.program.SecondsSinceStart() > timeoutSeconds)
            Fail("the window never showed the awaited picture");
        if (run.program.Wait(0))
            Fail("the program ended before the picture was taken");
        const bool oldEnough = run.program.SecondsSinceStart() >= options.waitSeconds;
        if (oldEnough && run.client.Capture(run.window, picture)) {
            const bool inside = options.pixelX >= 0 && options.pixelX < picture.width &&
                                options.pixelY >= 0 && options.pixelY < picture.height;
            if (options.pixelX < 0 ||
                (inside && picture.At(options.pixelX, options.pixelY) != CPicture::black))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    if (!run.WaitForWindow(options.title, 60.0))
        Fail("no window titled \"" + options.title + "\" appeared");

    const CPicture picture = WaitForPicture(run, options);
    if (!options.pbmPath.empty() && !picture.WritePbm(options.pbmPath, error))
        Fail(error);
    if (!options.pngPath.empty() && !picture.WritePng(options.pngPath, error))
        Fail(error);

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
    return 0;
}
