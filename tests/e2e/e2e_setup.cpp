/*
 * Gives the end-to-end tests their common steps: naming output files, building the program's
 * environment, starting it under openbox, waiting for progress, and judging its end. Progress is
 * seen from outside, either by rereading the SDL shim's trace file or by capturing the window, and
 * each such wait polls every 100 ms under a CDeadline. The helpers that assert return nothing, and
 * a failed ASSERT leaves only the helper itself, so a caller that must stop too wraps the call in
 * ASSERT_NO_FATAL_FAILURE. The trace functions at the end place calls on the clock the tests use,
 * so that a request's time can be compared with them.
 */
#include "tests/e2e/e2e_setup.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

std::string TestFilePath(const std::string& what)
{
    // Set only while a test is running, so this cannot be called from static initialisation.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterised tests contain slashes, which would otherwise be taken as folders:
    // Input/BusyDesktop becomes Input_BusyDesktop.
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
    const std::string path = std::string(outputDirectory) + "/" + name + "." + what;
    // A second call with the same what in one test deletes what the first one left there, so keep
    // the returned path instead of asking again.
    std::filesystem::remove_all(path, ignored);
    return path;
}

std::string KeepPicture(const CPicture& picture, const std::string& what)
{
    const std::string path = TestFilePath(what + ".png");
    std::string error;
    return picture.WritePng(path, error) ? path : "(not written: " + error + ")";
}

std::string NoWindowReason(CProgramRun& run)
{
    // Asked first because the exit details below are meaningful only once the program has ended; a
    // wait of 0 does not hold up the report.
    const bool ended = run.program.Wait(0);
    std::string reason = "no window titled \"Trevane 2\": the program ";
    if (!ended)
        reason += "still runs";
    else if (run.program.Exit().exited)
        reason += "exited with status " + std::to_string(run.program.Exit().status);
    else
        reason += "was ended by signal " + std::to_string(run.program.Exit().signal);
    return reason + "; " + run.TimedOut("its window") + "; its output: \"" + run.program.Output() +
           "\"; its standard error: \"" + run.program.ErrorOutput() +
           "\"; the windows on the screen:\n" + run.client.DescribeWindows();
}

CProgramRun::Environment ProgramEnvironment(const std::string& extraPreload)
{
    std::string preload = sanitizerPreload;
    if (!extraPreload.empty())
        preload += (preload.empty() ? "" : " ") + extraPreload;
    // With nothing to preload the variable is left out altogether, not set to an empty string.
    if (preload.empty())
        return {};
    return {{"LD_PRELOAD", preload}};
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

void WaitForTracedCalls(CProgramRun& run, const std::string& tracePath, const std::string& function,
                        std::size_t count)
{
    CDeadline deadline(timeoutSeconds);
    for (;;) {
        ASSERT_FALSE(deadline.Passed())
            << deadline.Report(std::to_string(count) + " calls of " + function + " in the trace");
        // Checked before the trace is read, so a program that has already ended fails the wait
        // even if its trace holds enough calls.
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended early: \"" << run.program.Output()
                                          << "\"; standard error: " << run.program.ErrorOutput();
        CSdlTrace trace;
        std::string error;
        // An unreadable trace counts as not there yet and is tried again until the deadline.
        if (trace.Read(tracePath, error) && trace.Count(function) >= count)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void WaitForDisplayPasses(CProgramRun& run, const std::string& tracePath, std::size_t passes)
{
    WaitForTracedCalls(run, tracePath, "SDL_PollEvent", passes);
}

void WaitForFinishedPicture(CProgramRun& run, XWindowId window, CPicture& picture, int left,
                            int top)
{
    CDeadline deadline(timeoutSeconds);
    for (;;) {
        ASSERT_FALSE(deadline.Passed()) << deadline.Report("the last leaf, at (639, 240)");
        ASSERT_FALSE(run.program.Wait(0))
            << "the program ended during the animation: " << run.program.Output();
        // The size is tested before the pixel, so At is asked only for a point inside the captured
        // picture.
        if (run.client.Capture(window, picture) && picture.width >= left + 640 &&
            picture.height >= top + 480 && picture.At(left + 639, top + 240) == CPicture::white)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // 1023 pauses of 20 ms make 20.46 s. Seeing the leaf late cannot break this lower bound.
    EXPECT_GE(run.program.SecondsSinceStart(), lastLeafSeconds)
        << "the last leaf was shown before 1023 pauses had passed";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(run.client.Capture(window, picture)) << "the window could not be captured";
}

void StartUnderOpenbox(CProgramRun& run, COpenbox& openbox,
                       const CProgramRun::Environment& environment)
{
    std::string error;
    // The window manager must be running before the program starts, so that it manages the window
    // from its first mapping.
    ASSERT_TRUE(run.StartServer(error)) << error;
    ASSERT_TRUE(openbox.Start(run, error)) << error;
    ASSERT_TRUE(run.StartProgram(programPath, environment, error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
}

void ExpectOneWindowFromTheStart(CProgramRun& run)
{
    SleepUntil(run, 1.0);
    run.WaitUntil(CProgramRun::Clock::now());
    EXPECT_EQ(run.watch.TopLevelMaps(), 1) << "windows mapped since the start";
    EXPECT_EQ(run.watch.TopLevelUnmaps(), 0) << "windows unmapped or destroyed since the start";
}

void ExpectCleanExitAfterTheCurve(CProgramRun& run)
{
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "the program did not end: " << run.program.TimedOut("its end");
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0) << "standard error:\n" << run.program.ErrorOutput();
    EXPECT_EQ(run.program.Output(), "");
    EXPECT_GE(exit.elapsedSeconds, animationSeconds) << "the animation was cut short";
}

CProgramRun::Clock::time_point TraceTime(const CTraceCall& call)
{
    using Clock = CProgramRun::Clock;
    // The traced seconds are taken as counted from this clock's epoch; without that the result
    // could not be compared with Clock::now().
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(call.seconds)));
}

CProgramRun::Clock::time_point LeafShown(const CSdlTrace& trace, int leaf)
{
    int presents = 0;
    // The count goes up only on presents, because && skips the increment for other calls; leaf 1
    // is thus the first present.
    for (const CTraceCall& call : trace.Calls())
        if (call.function == "SDL_RenderPresent" && ++presents == leaf)
            return TraceTime(call);
    return CProgramRun::Clock::time_point::max();
}

std::size_t PassesUntilTheQuit(const CSdlTrace& trace, CProgramRun::Clock::time_point when)
{
    std::size_t passes = 0;
    // The poll that took the quit is itself counted. With polls at 1.0, 2.0 and 3.0 s, the last
    // taking the quit, and when at 1.5 s, the result is 2.
    for (std::size_t i = 0; i < trace.Calls().size() && i <= trace.QuitTaken(); ++i)
        passes +=
            trace.Calls()[i].function == "SDL_PollEvent" && TraceTime(trace.Calls()[i]) > when;
    return passes;
}
