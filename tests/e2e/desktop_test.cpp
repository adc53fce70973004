// trevane2 on a busy desktop: a pointer that never rests over the window, a
// window manager that pings the window to see whether the program still
// answers, and openbox as the real window manager. The program must stay
// responsive through the animation and end soon after the curve once asked
// to, and the counts in the SDL shim's trace say how soon: structurally, in
// display passes, never by the wall clock.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/pointer_flood.h"
#include "tests/support/sdl_trace.h"
#include "tests/support/wm_ping.h"

namespace {

using Clock = std::chrono::steady_clock;

const double animationSeconds = 20.48;
// Only there to stop a hanging run; no test asserts how fast anything is.
const double timeoutSeconds = 120.0;
// A close request waits one display pass for each event queued before it. A
// run of motion events counts as one, so only the other events count: the
// window events of the window's creation (shown, exposed, focus...), and the
// one that comes with the close. Without the runs it would be thousands.
const std::size_t fewPasses = 30;

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

Clock::time_point TraceTime(const CTraceCall& call)
{
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(call.seconds)));
}

// A trace file of this test's own, empty at the start.
std::string TracePath()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
    const std::string path = std::string(outputDirectory) + "/" + name + ".trace";
    std::filesystem::remove(path, ignored);
    return path;
}

CProgramRun::Environment TracedEnvironment(const std::string& tracePath)
{
    CProgramRun::Environment environment = ProgramEnvironment(sdlShimPath);
    environment.emplace_back("TREVANE_TRACE", tracePath);
    return environment;
}

void SleepUntil(const CProgramRun& run, double secondsSinceStart)
{
    const double left = secondsSinceStart - run.program.SecondsSinceStart();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Waits until the display loop has polled once: the animation never polls.
void WaitForDisplayPhase(CProgramRun& run, const std::string& tracePath)
{
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds) << "no display pass ever came";
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended during the animation";
        CSdlTrace trace;
        std::string error;
        if (trace.Read(tracePath, error) && trace.DisplayPasses() > 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void StartFloodOverWindow(CProgramRun& run, CPointerFlood& flood)
{
    int x = 0;
    int y = 0;
    ASSERT_TRUE(run.client.GetScreenPosition(run.window, x, y));
    std::string error;
    ASSERT_TRUE(flood.Start(run.server.Display(), x + 10, y + 10, 620, 460, error)) << error;
}

void ExpectCleanExitAfterTheCurve(CProgramRun& run)
{
    ASSERT_TRUE(run.program.Wait(timeoutSeconds)) << "the program did not end";
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(run.program.Output(), "");
    EXPECT_GE(exit.elapsedSeconds, animationSeconds) << "the animation was cut short";
}

TEST(MotionFlood, CloseDuringTheAnimationIsTakenRightAfterTheCurve)
{
    const std::string tracePath = TracePath();
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, TracedEnvironment(tracePath), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    CPointerFlood flood;
    ASSERT_NO_FATAL_FAILURE(StartFloodOverWindow(run, flood));

    // A window manager's ping, under the flood, is answered while the curve
    // still grows: the last leaf, the only one that reaches x = 639, is not
    // yet on the screen when the answer comes.
    CWmPing ping;
    ASSERT_TRUE(ping.Open(run.server.Display(), error)) << error;
    SleepUntil(run, 2.0);
    ASSERT_TRUE(ping.Send(run.window));
    const auto answer = ping.WaitForAnswer(timeoutSeconds);
    CPicture frame;
    ASSERT_TRUE(run.client.Capture(run.window, frame));
    ASSERT_TRUE(answer) << "the ping was never answered";
    EXPECT_EQ(frame.At(639, 240), CPicture::black) << "the ping was answered only after the curve";
    std::printf("the ping sent during the animation was answered after %.1f ms\n",
                1000 * SecondsBetween(ping.SentTime(), *answer));

    SleepUntil(run, 5.0);
    ASSERT_TRUE(run.client.SendCloseRequest(run.window));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    const long sent = flood.Stop();

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    ASSERT_LT(trace.QuitTaken(), trace.Calls().size()) << "no poll took the quit request";
    EXPECT_LE(trace.DisplayPasses(), fewPasses)
        << "the close request waited behind the motion of the animation";
    // Runs of motion are broken only by other events.
    std::size_t motionPasses = 0;
    for (const CTraceCall& call : trace.Calls())
        motionPasses +=
            call.function == "SDL_PollEvent" && call.Argument(0) == CSdlTrace::motionType;
    EXPECT_LE(motionPasses, trace.DisplayPasses() - motionPasses + 1)
        << "a run of motion events took more than one display pass";
    // The animation's last present is the 1024th.
    std::size_t lastLeaf = 0;
    for (std::size_t i = 0, presents = 0; i < trace.Calls().size() && presents < 1024; ++i)
        if (trace.Calls()[i].function == "SDL_RenderPresent" && ++presents == 1024)
            lastLeaf = i;
    std::printf("%ld motion events sent; %zu display passes; the exit came %.0f ms after the last "
                "leaf was presented\n",
                sent, trace.DisplayPasses(),
                1000 *
                    SecondsBetween(TraceTime(trace.Calls()[lastLeaf]), run.program.Exit().endTime));
}

TEST(MotionFlood, CloseInTheDisplayPhaseIsTakenWithinAFewPasses)
{
    const std::string tracePath = TracePath();
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, TracedEnvironment(tracePath), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPhase(run, tracePath));

    CPointerFlood flood;
    ASSERT_NO_FATAL_FAILURE(StartFloodOverWindow(run, flood));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The flood goes on while the request waits.
    const Clock::time_point closeSent = Clock::now();
    ASSERT_TRUE(run.client.SendCloseRequest(run.window));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    const long sent = flood.Stop();

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    ASSERT_LT(trace.QuitTaken(), trace.Calls().size()) << "no poll took the quit request";
    std::size_t passesAfterClose = 0;
    for (const CTraceCall& call : trace.Calls())
        passesAfterClose += call.function == "SDL_PollEvent" && TraceTime(call) > closeSent;
    EXPECT_LE(passesAfterClose, fewPasses)
        << "the close request waited behind the motion of the display phase";
    std::printf("%ld motion events sent; %zu display passes after the close; the exit came %.0f ms "
                "after the close request\n",
                sent, passesAfterClose,
                1000 * SecondsBetween(closeSent, run.program.Exit().endTime));
}

// openbox pings a window that it is asked to close, and retitles it
// "... - [Not Responding]" when no answer comes within a few seconds.
TEST(Openbox, CloseAtOneSecondNeverMakesTheProgramLookHung)
{
    const std::string openboxPath = CChildProcess::FindInPath("openbox");
    ASSERT_FALSE(openboxPath.empty())
        << "openbox is not installed: apt-get install openbox (scripts/test installs it)";
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.StartServer(error)) << error;
    CChildProcess openbox;
    openbox.SetEnv("DISPLAY", run.server.Display());
    openbox.UnsetEnv("LD_PRELOAD");
    ASSERT_TRUE(openbox.Start(openboxPath, {"--sm-disable"}, error)) << error;
    ASSERT_TRUE(run.client.WaitForWindowManager(timeoutSeconds)) << "openbox did not start";

    ASSERT_TRUE(run.StartProgram(programPath, ProgramEnvironment(), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    SleepUntil(run, 1.0);
    ASSERT_TRUE(run.client.SendCloseThroughWindowManager(run.window));

    std::string hungTitle;
    double hungAt = 0;
    while (!run.program.Wait(0.1) && run.program.SecondsSinceStart() < timeoutSeconds) {
        const std::string title = run.client.GetVisibleTitle(run.window);
        if (hungTitle.empty() && title.find("Not Responding") != std::string::npos) {
            hungTitle = title;
            hungAt = run.program.SecondsSinceStart();
        }
    }
    EXPECT_EQ(hungTitle, "") << "openbox called the program hung at " << hungAt << " s";
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
}

}  // namespace
