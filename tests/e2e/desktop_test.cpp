// trevane2 on a busy desktop: a person typing, scrolling, clicking and moving
// the pointer over the window in either phase, a window manager that pings
// the window to see whether the program still answers, and openbox as the real
// window manager. The program must stay responsive through the animation and
// end as soon as a close request or SIGTERM is due: right after the curve, or
// right after the request in the display phase. The SDL shim's trace says how
// soon, structurally, in display passes, never by the wall clock.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/input_flood.h"
#include "tests/support/input_kinds.h"
#include "tests/support/openbox.h"
#include "tests/support/sdl_trace.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void StartInputOverWindow(CProgramRun& run, CInputFlood& flood, const CInputRates& rates)
{
    int x = 0;
    int y = 0;
    ASSERT_TRUE(run.client.GetScreenPosition(run.window, x, y));
    std::string error;
    ASSERT_TRUE(flood.Start(run.server.Display(), x + 10, y + 10, 620, 460, rates, error)) << error;
}

struct CInputCase {
    const char* name;
    const char* kind;  // one of input_kinds.h
    CPhase phase;
    CEnding ending;
};

const CInputCase inputCases[] = {
    {"TypingDuringAnimation", "typing", CPhase::Animation, CEnding::CloseRequest},
    {"ScrollingDuringAnimation", "wheel", CPhase::Animation, CEnding::CloseRequest},
    {"ClickingDuringAnimation", "clicks", CPhase::Animation, CEnding::CloseRequest},
    {"MovingDuringAnimation", "motion", CPhase::Animation, CEnding::CloseRequest},
    {"EverythingDuringAnimation", "all", CPhase::Animation, CEnding::CloseRequest},
    {"MotionFloodDuringAnimation", "motion-flood", CPhase::Animation, CEnding::CloseRequest},
    {"MotionFloodThenSigtermDuringAnimation", "motion-flood", CPhase::Animation, CEnding::Sigterm},
    {"WheelFloodDuringAnimation", "wheel-flood", CPhase::Animation, CEnding::CloseRequest},
    {"WheelFloodThenSigtermDuringAnimation", "wheel-flood", CPhase::Animation, CEnding::Sigterm},
    {"TypingInDisplayPhase", "typing", CPhase::Display, CEnding::CloseRequest},
    {"ScrollingInDisplayPhase", "wheel", CPhase::Display, CEnding::CloseRequest},
    {"ClickingInDisplayPhase", "clicks", CPhase::Display, CEnding::CloseRequest},
    {"MovingInDisplayPhase", "motion", CPhase::Display, CEnding::CloseRequest},
    {"EverythingInDisplayPhase", "all", CPhase::Display, CEnding::CloseRequest},
};

void PrintTo(const CInputCase& row, std::ostream* out) { *out << row.name; }

// A window manager's ping, under the input, is answered while the curve still
// grows: the last leaf, the only one that reaches x = 639, is not yet on the
// screen when the answer comes.
void ExpectPingAnsweredDuringTheAnimation(CProgramRun& run)
{
    // The run's own connection, whose watch holds the window since
    // WaitForWindow, sends the ping and hears the answer.
    ASSERT_EQ(run.watch.HeldWindow(), run.window);
    const auto sent = CProgramRun::Clock::now();
    run.watch.Ping();
    CDeadline deadline(timeoutSeconds);
    const bool answered = run.WaitUntil(deadline, [&] {
        return run.watch.PongTime().has_value();
    }) == CProgramRun::Outcome::Done;
    CPicture frame;
    ASSERT_TRUE(run.client.Capture(run.window, frame));
    const auto pong = run.watch.PongTime();
    if (!answered || !pong)
        FAIL() << "the ping was never answered: " << run.TimedOut("the answer");
    EXPECT_EQ(frame.At(639, 240), CPicture::black) << "the ping was answered only after the curve";
    std::printf("the ping sent during the animation was answered after %.1f ms\n",
                1000 * SecondsBetween(sent, *pong));
}

using BusyDesktop = testing::TestWithParam<CInputCase>;

TEST_P(BusyDesktop, QuitIsTakenWithinTwoPassesOfWhenItIsDue)
{
    const CInputCase& row = GetParam();
    const std::string tracePath = TestFilePath("trace");
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, TracedEnvironment(tracePath), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    if (row.phase == CPhase::Display) {
        ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, tracePath));
    }
    const CInputKind* kind = FindInputKind(row.kind);
    ASSERT_NE(kind, nullptr) << "no input of the kind " << row.kind;
    CInputFlood flood;
    ASSERT_NO_FATAL_FAILURE(StartInputOverWindow(run, flood, kind->rates));
    if (row.phase == CPhase::Animation) {
        SleepUntil(run, 2.0);
        ASSERT_NO_FATAL_FAILURE(ExpectPingAnsweredDuringTheAnimation(run));
        SleepUntil(run, 5.0);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    // The input goes on while the request waits. The request is made once
    // the X server has it (RequestClose waits for that): its next flush
    // hands it to the program's connection.
    if (row.ending == CEnding::CloseRequest) {
        ASSERT_TRUE(run.watch.RequestClose());
    } else {
        ASSERT_TRUE(run.program.Signal(SIGTERM));
    }
    const Clock::time_point requested = Clock::now();
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    const long sent = flood.Stop();

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    ASSERT_LT(trace.QuitTaken(), trace.Calls().size())
        << "no poll took the quit request; the trace is " << tracePath;
    const Clock::time_point due =
        row.phase == CPhase::Animation ? LeafShown(trace, leafCount) : requested;
    const std::size_t passes = PassesUntilTheQuit(trace, due);
    EXPECT_LE(passes, duePasses) << "the quit request waited behind the input; the trace is "
                                 << tracePath;
    std::printf("%ld input events sent; the quit was taken on display pass %zu after it was "
                "due, and the exit came %.0f ms after it was due\n",
                sent, passes, 1000 * SecondsBetween(due, run.program.Exit().endTime));
}

INSTANTIATE_TEST_SUITE_P(Input, BusyDesktop, testing::ValuesIn(inputCases),
                         [](const testing::TestParamInfo<CInputCase>& info) {
                             return std::string(info.param.name);
                         });

// Watches the title openbox shows until the program ends. openbox pings a
// window that it is asked to close, and retitles it "... - [Not Responding]"
// when no answer comes within a few seconds.
void ExpectNeverShownAsHung(CProgramRun& run)
{
    std::string hungTitle;
    double hungAt = 0;
    CDeadline deadline(timeoutSeconds);
    while (!run.program.Wait(0.1) && !deadline.Passed()) {
        const std::string title = run.client.GetVisibleTitle(run.window);
        if (hungTitle.empty() && title.find("Not Responding") != std::string::npos) {
            hungTitle = title;
            hungAt = run.program.SecondsSinceStart();
        }
    }
    EXPECT_EQ(hungTitle, "") << "openbox called the program hung at " << hungAt << " s";
}

TEST(Openbox, CloseAtOneSecondNeverMakesTheProgramLookHung)
{
    CProgramRun run;
    COpenbox openbox;
    ASSERT_NO_FATAL_FAILURE(StartUnderOpenbox(run, openbox, ProgramEnvironment()));
    SleepUntil(run, 1.0);
    ASSERT_TRUE(run.watch.RequestCloseThroughWindowManager());
    ASSERT_NO_FATAL_FAILURE(ExpectNeverShownAsHung(run));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
}

// A key held down is repeated by the server about 25 times a second, with
// text input for each repeat: none of it may keep the program from answering
// openbox's pings, nor hold the close request up.
TEST(Openbox, AKeyHeldThroughTheCurveNeverMakesTheProgramLookHung)
{
    const std::string tracePath = TestFilePath("trace");
    CProgramRun run;
    std::string error;
    COpenbox openbox;
    ASSERT_NO_FATAL_FAILURE(StartUnderOpenbox(run, openbox, TracedEnvironment(tracePath)));
    SleepUntil(run, 2.0);
    CInputFlood heldKey;
    CInputRates holding;
    holding.holdKey = true;
    ASSERT_NO_FATAL_FAILURE(StartInputOverWindow(run, heldKey, holding));
    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, tracePath));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(run.watch.RequestCloseThroughWindowManager());
    const Clock::time_point requested = Clock::now();
    ASSERT_NO_FATAL_FAILURE(ExpectNeverShownAsHung(run));
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
    heldKey.Stop();

    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    ASSERT_LT(trace.QuitTaken(), trace.Calls().size()) << "no poll took the quit request";
    std::printf("the quit was taken on display pass %zu after the close through openbox\n",
                PassesUntilTheQuit(trace, requested));
}

}  // namespace
