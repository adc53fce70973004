// The sanitizer tree's suppressions (lsan.supp) hide the leaks of the
// libraries under SDL, one entry a library; they must never hide the
// program's own. trevane2_planted_leak is the program with one leak of its
// own planted (planted_leak.cpp): a whole run of it on the accelerated
// renderer, through every library whose leaks are suppressed, must end with
// LeakSanitizer's report of exactly that leak.
#include <gtest/gtest.h>
#include <string>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/program_run.h"

namespace {

const char* const plantedLeakPath = TREVANE_PLANTED_LEAK_PATH;
// The sanitizers' exit status in this tree (ASAN_OPTIONS, LSAN_OPTIONS).
constexpr int sanitizerStatus = 23;

TEST(Suppressions, HideTheLibrariesLeaksButNotTheProgramsOwn)
{
    if (!TREVANE_LEAKS_CHECKED)
        GTEST_SKIP() << "only the sanitizer tree (build/asan) checks for leaks";
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(plantedLeakPath, ProgramEnvironment(), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    CPicture picture;
    ASSERT_NO_FATAL_FAILURE(WaitForFinishedPicture(run, run.window, picture));
    ASSERT_TRUE(run.watch.RequestClose());
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "the program did not end: " << run.program.TimedOut("its end");

    const CChildExit& exit = run.program.Exit();
    const std::string report = run.program.ErrorOutput();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, sanitizerStatus) << "no leak was reported; standard error:\n" << report;
    // One allocation of 4242 bytes: the planted one, and no library's.
    EXPECT_NE(report.find("SUMMARY: AddressSanitizer: 4242 byte(s) leaked in 1 allocation(s)."),
              std::string::npos)
        << "standard error:\n"
        << report;
    EXPECT_EQ(run.program.Output(), "");
}

}  // namespace
