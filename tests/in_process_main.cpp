// The main of the in-process tests. SDL runs on its dummy video driver with
// the software renderer, whatever display the machine has, so no window
// reaches a screen and the tests run the same with or without one.
//
// A test here only computes, so what it gets of the processor is its
// progress: a loaded machine stretches its wall-clock time (the curve's tests
// took 217 s at a load of 158 under qemu), never its processor time. A test
// that loops for ever is stopped by its processor time, which the kernel
// counts for it (RLIMIT_CPU), and says so; CTest's wall-clock timeout stays
// far above, for a test that hangs without computing.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each of these tests uses under 30 s of processor time in the sanitizer
// build, and under qemu some ten times as much.
constexpr rlim_t cpuSeconds = 600;
// The limit in force, for the message.
rlim_t limitSeconds = cpuSeconds;

void OnCpuLimit(int /*signal*/)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    char text[512];
    double loads[3] = {0, 0, 0};
    const int known = getloadavg(loads, 3);
    const int length = std::snprintf(
        text, sizeof text,
        "\n%s%s%s used %lu s of processor time, more than any test here needs: stopped as hung "
        "(load average %.2f %.2f %.2f%s)\n",
        test != nullptr ? test->test_suite_name() : "the test run", test != nullptr ? "." : "",
        test != nullptr ? test->name() : "", static_cast<unsigned long>(limitSeconds), loads[0],
        loads[1], loads[2], known == 3 ? "" : ", unknown");
    if (length > 0)
        (void)!write(STDERR_FILENO, text, static_cast<size_t>(length));
    _exit(1);
}

void LimitProcessorTime()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    // A tighter limit of the caller's own stays.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cpuSeconds)
        limit.rlim_cur = std::min<rlim_t>(cpuSeconds, limit.rlim_max);
    limitSeconds = limit.rlim_cur;
    (void)std::signal(SIGXCPU, OnCpuLimit);
    (void)setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LimitProcessorTime();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
