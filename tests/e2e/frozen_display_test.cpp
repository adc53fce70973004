// An X server that takes the connection and then never answers (here an Xvfb
// stopped with SIGSTOP before the program starts) keeps SDL_Init waiting for
// ever in XOpenDisplay. SIGTERM and SIGINT must still end the program then,
// as their default action does: SDL's own handler, installed in SDL_Init
// before it connects, would only queue a quit request that nobody reads.
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/syscall.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"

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

// Whether the process sleeps in a system call that waits for a file
// descriptor, as xcb does for the server's answer to its connection setup.
bool WaitsForAnAnswer(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(file >> number))
        return false;  // "running", or a process that has gone
    for (const long waiting : {
#ifdef SYS_poll
             static_cast<long>(SYS_poll),
#endif
#ifdef SYS_select
             static_cast<long>(SYS_select),
#endif
#ifdef SYS_read
             static_cast<long>(SYS_read),
#endif
             static_cast<long>(SYS_ppoll), static_cast<long>(SYS_pselect6),
             static_cast<long>(SYS_recvmsg), static_cast<long>(SYS_recvfrom)})
        if (number == waiting)
            return true;
    return false;
}

// Waits until the program, inside SDL_Init, waits for the stopped server.
void WaitUntilItWaitsForTheServer(CProgramRun& run)
{
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds)
            << "the program never waited for the server's answer (/proc/" << run.program.Pid()
            << "/syscall)";
        ASSERT_FALSE(run.program.Wait(0))
            << "the program ended before the signal: \"" << run.program.Output()
            << "\"; standard error: " << run.program.ErrorOutput();
        if (WaitsForAnAnswer(run.program.Pid()))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    ASSERT_NO_FATAL_FAILURE(WaitForTracedCalls(run, tracePath, "SDL_Init", 1));
    // SDL sets up its events, its signal handlers among them, before it
    // connects to the server.
    ASSERT_NO_FATAL_FAILURE(WaitUntilItWaitsForTheServer(run));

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
