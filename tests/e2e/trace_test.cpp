// One whole run of the real trevane2 with the SDL shim tracing its calls
// (TREVANE_TRACE), closed by a window manager's close request in the display
// phase. The trace shows what no picture can: that every frame, in both
// phases, is followed by its 20 ms pause; that nothing is presented once the
// quit request has been taken; and that shut-down releases everything in its
// order. The run also must write nothing to standard error.
//
// A second run ends with SIGTERM while the shim makes SDL's queue refuse to
// take back the events the pump put aside: the quit request among them must
// still end the run.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/program_run.h"
#include "tests/support/sdl_trace.h"

namespace {

// Display passes to see before the close request: enough to show the pace.
const std::size_t displayPasses = 25;

// The calls around index at, for a failure message.
std::string Around(const CSdlTrace& trace, std::size_t at)
{
    std::ostringstream text;
    const std::vector<CTraceCall>& calls = trace.Calls();
    const std::size_t from = at < 4 ? 0 : at - 4;
    for (std::size_t i = from; i < calls.size() && i < at + 5; ++i) {
        text << (i == at ? "\n  > " : "\n    ") << i << " " << calls[i].function;
        for (const std::string& argument : calls[i].arguments)
            text << " " << argument;
    }
    return text.str();
}

// Between two presents, and after the last one, exactly one pause of 20 ms.
void ExpectOnePausePerPresent(const CSdlTrace& trace, std::size_t end)
{
    const std::vector<CTraceCall>& calls = trace.Calls();
    std::size_t present = trace.Find("SDL_RenderPresent");
    ASSERT_LT(present, end) << "nothing was presented";
    while (present < end) {
        const std::size_t next = trace.Find("SDL_RenderPresent", present + 1);
        const std::size_t stop = next < end ? next : end;
        int pauses = 0;
        for (std::size_t i = present + 1; i < stop; ++i) {
            if (calls[i].function != "SDL_Delay")
                continue;
            ++pauses;
            ASSERT_EQ(calls[i].Argument(0), "20")
                << "a pause of another length" << Around(trace, i);
        }
        ASSERT_EQ(pauses, 1) << "a present not followed by exactly one pause"
                             << Around(trace, present);
        present = next;
    }
}

TEST(TracedRun, PacesEveryFrameStopsAtTheQuitAndShutsDownInOrder)
{
    const std::string path = TestFilePath("trace");
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, TracedEnvironment(path), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);

    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, path, 1));
    // Motion in the display phase is taken in runs; it must not upset the pace.
    for (int step = 0; step <= 10; ++step)
        ASSERT_TRUE(run.watch.MovePointer(30 * step, 20 * step) && run.watch.Sync());
    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, path, displayPasses));
    ASSERT_TRUE(run.watch.RequestClose());

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    // SDL 2.26 on X11 with Mesa's software GLX under Xvfb writes nothing
    // there, nor do the sanitizers with their suppressed reports.
    EXPECT_EQ(run.program.ErrorOutput(), "") << "written to standard error";

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(path, error)) << error;
    const std::vector<CTraceCall>& calls = trace.Calls();
    const std::size_t quit = trace.QuitTaken();
    ASSERT_LT(quit, calls.size()) << "the quit request was never taken; the trace is " << path;

    // The animation: 1024 frames, each paused and pumped, before the first
    // poll; then each display pass pumps once, right before its poll.
    const std::size_t firstPoll = trace.Find("SDL_PollEvent");
    std::size_t animationPumps = 0;
    for (std::size_t i = 0; i < firstPoll && i < calls.size(); ++i)
        animationPumps += calls[i].function == "SDL_PumpEvents";
    EXPECT_EQ(animationPumps, static_cast<std::size_t>(leafCount) + 1)
        << "the display loop's first pump included";
    for (std::size_t i = trace.Find("SDL_PumpEvents"); i < calls.size();
         i = trace.Find("SDL_PumpEvents", i + 1)) {
        if (i + 1 < firstPoll)
            continue;
        // Between them the pump only reads the queue.
        std::size_t next = i + 1;
        while (next < calls.size() && calls[next].function == "SDL_PeepEvents")
            ++next;
        ASSERT_LT(next, calls.size()) << "a pump after the last poll" << Around(trace, i);
        EXPECT_EQ(calls[next].function, "SDL_PollEvent")
            << "a display pass's pump not followed by its poll" << Around(trace, i);
    }
    EXPECT_EQ(trace.Count("SDL_PumpEvents"), leafCount + trace.DisplayPasses());
    EXPECT_GE(trace.Count("SDL_RenderPresent"), leafCount + displayPasses);

    ExpectOnePausePerPresent(trace, quit);
    for (std::size_t i = quit + 1; i < calls.size(); ++i) {
        EXPECT_NE(calls[i].function, "SDL_RenderPresent")
            << "presented after the quit was taken" << Around(trace, i);
        EXPECT_NE(calls[i].function, "SDL_UpdateTexture")
            << "uploaded after the quit was taken" << Around(trace, i);
    }

    // Shut-down: the block, then the texture, the renderer and the window,
    // each the one that was made, then SDL itself; and nothing after it.
    const auto madeBy = [&](const char* function, std::size_t argument) {
        const std::size_t at = trace.Find(function);
        return at < calls.size() ? calls[at].Argument(argument) : std::string("(none)");
    };
    std::vector<std::string> expected;
    // Under AddressSanitizer its own delete[] comes first and the shim cannot
    // see the block go (nor can LeakSanitizer: a global still points at it);
    // the run of the normal build checks it.
    if (trace.TracesDelete())
        expected.push_back("delete[] " + madeBy("SDL_UpdateTexture", 1));
    expected.push_back("SDL_DestroyTexture " + madeBy("SDL_CreateTexture", 0));
    expected.push_back("SDL_DestroyRenderer " + madeBy("SDL_CreateRenderer", 0));
    expected.push_back("SDL_DestroyWindow " + madeBy("SDL_CreateWindow", 0));
    expected.push_back("SDL_Quit ");
    std::vector<std::string> shutDown;
    for (std::size_t i = quit + 1; i < calls.size(); ++i)
        shutDown.push_back(calls[i].function + " " + calls[i].Argument(0));
    EXPECT_EQ(shutDown, expected) << "the trace is " << path;
}

// The pump takes the queue's events out to collapse the runs of motion and
// puts them back with SDL_PeepEvents; a queue that refuses them (full, or out
// of memory) must not lose the quit request among them.
TEST(TracedRun, AQuitTheQueueRefusesToTakeBackStillEndsTheRun)
{
    const std::string path = TestFilePath("trace");
    CProgramRun::Environment environment = TracedEnvironment(path);
    environment.emplace_back("TREVANE_FAIL", "SDL_PeepEvents:1");
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, environment, error)) << error;
    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, path, 1));
    ASSERT_TRUE(run.program.Signal(SIGTERM));

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(path, error)) << error;
    const std::size_t refused = trace.Find("SDL_PeepEvents");
    bool seen = false;
    for (std::size_t i = refused; i < trace.Calls().size() && !seen; ++i)
        seen = trace.Calls()[i].function == "SDL_PeepEvents" &&
               trace.Calls()[i].Argument(0) == "add" && trace.Calls()[i].Argument(1) == "-1";
    EXPECT_TRUE(seen) << "the queue never refused the quit request; the trace is " << path;
}

}  // namespace
