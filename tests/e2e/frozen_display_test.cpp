// An X server that takes the connection and then never answers (here an Xvfb
// stopped with SIGSTOP before the program starts) keeps SDL_Init waiting for
// ever in XOpenDisplay. SIGTERM and SIGINT must still end the program then,
// as their default action does: SDL's own handler, installed in SDL_Init
// before it connects, would only queue a quit request that nobody reads.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/sdl_trace.h"

namespace {

struct CFrozenCase {
    const char* name;
    int signal;
};

const CFrozenCase frozenCases[] = {
    {"SigtermEndsTheWaitInSdlInit", SIGTERM},
    {"SigintEndsTheWaitInSdlInit", SIGINT},
};

void PrintTo(const CFrozenCase& row, std::ostream* out) { *out << row.name; }

// Waits until the trace shows that the program has called SDL_Init.
void WaitForSdlInit(CProgramRun& run, const std::string& tracePath)
{
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds) << "SDL_Init was never called";
        ASSERT_FALSE(run.program.Wait(0))
            << "the program ended before the signal: \"" << run.program.Output()
            << "\"; standard error: " << run.program.ErrorOutput();
        CSdlTrace trace;
        std::string error;
        if (trace.Read(tracePath, error) && trace.Count("SDL_Init") > 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

using FrozenDisplay = testing::TestWithParam<CFrozenCase>;

TEST_P(FrozenDisplay, SignalEndsTheStartUp)
{
    const CFrozenCase& row = GetParam();
    const std::string tracePath = TestFilePath("trace");
    CProgramRun run;
    std::string error;
    // No connection of the test's own: it would wait on the frozen server too.
    ASSERT_TRUE(run.server.Start(error)) << error;
    ASSERT_TRUE(run.server.Signal(SIGSTOP));
    ASSERT_TRUE(run.StartProgram(programPath, TracedEnvironment(tracePath), error)) << error;
    ASSERT_NO_FATAL_FAILURE(WaitForSdlInit(run, tracePath));
    // Long enough for SDL to have set up its events and to wait on the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(run.program.Wait(0)) << "the program ended: " << run.program.Output();

    ASSERT_TRUE(run.program.Signal(row.signal));
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "signal " << row.signal << " did not end a start-up that waits on the server";
    const CChildExit& exit = run.program.Exit();
    EXPECT_FALSE(exit.exited) << "exited with status " << exit.status;
    EXPECT_EQ(exit.signal, row.signal);
    EXPECT_EQ(run.program.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(StoppedServer, FrozenDisplay, testing::ValuesIn(frozenCases),
                         [](const testing::TestParamInfo<CFrozenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
