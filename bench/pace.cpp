// trevane_pace: runs a program of trevane2's design under a private Xvfb and
// measures it from outside, as a user and a window manager see it.
//
//   compare  runs trevane2 and the bare program one after the other, in pairs,
//            and prints the medians, their ratios and the targets;
//   soak     holds the display phase for minutes with pointer motion over the
//            window and watches the resident set;
//   burst    queues a burst of pointer motion, then a close request, and times
//            the exit.
//
// Every program runs in a fresh server of its own. Times are taken from just
// before the fork; the window's appearance is the server's map notice, the end
// is the moment the process can be reaped.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "bench/window_watch.h"
#include "tests/support/child_process.h"
#include "tests/support/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// 1024 pauses of 20 ms: the animation can be no shorter.
constexpr double kAnimationFloorSeconds = 20.48;
// Generous, for a slow machine: these only turn a hang into an error.
constexpr double kWindowTimeoutSeconds = 60;
constexpr double kAnimationTimeoutSeconds = 300;
constexpr double kCloseTimeoutSeconds = 60;
// After the display phase begins, before anything is sampled there.
constexpr double kSettleSeconds = 1;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

Clock::time_point After(Clock::time_point from, double seconds)
{
    return from +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// utime + stime in clock ticks from a stat file of /proc: the process's, which
// sums all its threads, or one thread's (/proc/PID/task/TID/stat).
bool ReadCpuTicks(const std::string& statPath, long long& ticks)
{
    std::ifstream file(statPath);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    long long user = 0;
    long long system = 0;
    // Field 3 (state) comes first; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::atoll(field.c_str());
        if (index == 15)
            system = std::atoll(field.c_str());
    }
    ticks = user + system;
    return static_cast<bool>(fields);
}

// The resident set now, in kilobytes; -1 once the process has gone.
long ReadRssKilobytes(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

struct Program {
    std::string path;
    std::string title;
    std::string name;  // for the tables
};

// One run of one program: its own server, the driver's connection to it, and
// the program. They are destroyed in reverse order: the program first, the
// server last.
class CSession {
public:
    ~CSession()
    {
        if (pidFd >= 0)
            close(pidFd);
    }

    bool Start(const Program& program, std::string& error)
    {
        if (!server.Start(error) || !watch.Open(server.Display(), program.title, error))
            return false;
        child.SetEnv("DISPLAY", server.Display());
        // The same drivers SDL would pick on a desktop, whatever the caller's shell says.
        child.UnsetEnv("SDL_VIDEODRIVER");
        child.UnsetEnv("SDL_RENDER_DRIVER");
        if (!child.Start(program.path, {}, error))
            return false;
        // Readable once the child has exited, so that the end is seen at once.
        pidFd = static_cast<int>(syscall(SYS_pidfd_open, child.Pid(), 0));
        return true;
    }

    enum class Outcome { Done, Ended, TimedOut };

    // Takes X events until done() holds, the program ends or the deadline passes.
    Outcome WaitUntil(Clock::time_point deadline, const std::function<bool()>& done = nullptr)
    {
        for (;;) {
            watch.Pump();
            if (done && done())
                return Outcome::Done;
            if (child.Wait(0))
                return Outcome::Ended;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return Outcome::TimedOut;
            // Without a pidfd the end is looked for every millisecond.
            const auto left = std::min<Clock::duration>(
                deadline - now, std::chrono::milliseconds(pidFd >= 0 ? 100 : 1));
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left);
            const timespec timeout{static_cast<time_t>(nanoseconds.count() / 1000000000),
                                   static_cast<long>(nanoseconds.count() % 1000000000)};
            pollfd sources[2] = {{watch.Fd(), POLLIN, 0}, {pidFd, POLLIN, 0}};
            ppoll(sources, pidFd >= 0 ? 2 : 1, &timeout, nullptr);
        }
    }

    bool WaitForWindow(std::string& error)
    {
        if (WaitUntil(After(child.StartTime(), kWindowTimeoutSeconds),
                      [this] { return watch.HasWindow(); }) == Outcome::Done)
            return true;
        error = child.HasEnded() ? "the program ended before its window appeared"
                                 : "no window appeared in time";
        return false;
    }

    // Pings the window and waits for the answer, which comes when the program
    // first reads its events: the start of the display phase.
    bool WaitForDisplayPhase(std::string& error)
    {
        watch.Ping();
        if (WaitUntil(After(child.StartTime(), kAnimationTimeoutSeconds),
                      [this] { return watch.PongTime().has_value(); }) == Outcome::Done) {
            if (Seconds(*watch.PongTime() - child.StartTime()) < kAnimationFloorSeconds)
                std::fprintf(stderr, "warning: the ping was answered during the animation\n");
            return true;
        }
        error = child.HasEnded() ? "the program ended before the display phase"
                                 : "the program never answered a ping";
        return false;
    }

    // Starts the program and waits until it has been in its display phase for
    // a moment: the window up, the ping answered, then kSettleSeconds more.
    bool StartInDisplayPhase(const Program& program, std::string& error)
    {
        return Start(program, error) && WaitForWindow(error) && WaitForDisplayPhase(error) &&
               Hold(After(*watch.PongTime(), kSettleSeconds), error);
    }

    // Waits, watching the program, until the moment given; false if it ended.
    bool Hold(Clock::time_point until, std::string& error)
    {
        if (WaitUntil(until) == Outcome::TimedOut)
            return true;
        error = "the program ended by itself";
        return false;
    }

    // Waits for the end and checks it was the normal one: status 0, no output.
    // everyTenth, if given, is called every 0.1 s while the program runs.
    bool WaitForExit(double timeoutSeconds, std::string& error,
                     const std::function<void()>& everyTenth = nullptr)
    {
        const Clock::time_point deadline = After(Clock::now(), timeoutSeconds);
        Outcome outcome = Outcome::TimedOut;
        while (Clock::now() < deadline) {
            outcome = WaitUntil(std::min(deadline, After(Clock::now(), 0.1)));
            if (outcome == Outcome::Ended)
                break;
            if (everyTenth)
                everyTenth();
        }
        if (outcome != Outcome::Ended) {
            error = "the program did not end in time";
            return false;
        }
        const CChildExit& exit = child.Exit();
        if (!exit.exited || exit.status != 0) {
            error = exit.exited ? "the program exited with status " + std::to_string(exit.status)
                                : "the program was killed by signal " + std::to_string(exit.signal);
            return false;
        }
        if (!child.Output().empty()) {
            error = "the program wrote to standard output: " + child.Output();
            return false;
        }
        return true;
    }

    double SinceStart(Clock::time_point when) const { return Seconds(when - child.StartTime()); }

    CXvfbServer server;
    CWindowWatch watch;
    CChildProcess child;
    int pidFd = -1;
};

// ---- The animation run: close requested as soon as the window appears.

struct AnimationFigures {
    double seconds = 0;  // start to exit
    double cpuSeconds = 0;
    // The thread that runs the program's own code; the rest of the CPU goes to
    // the renderer's worker threads. Read at most 0.1 s before the exit.
    double mainThreadCpuSeconds = 0;
    double peakRssMegabytes = 0;
    double mappedMilliseconds = 0;         // the first window, however briefly
    double stayingMappedMilliseconds = 0;  // the window that stays
    int windowsMapped = 0;                 // more than one when SDL replaced its window
};

bool MeasureAnimation(const Program& program, AnimationFigures& figures, std::string& error)
{
    CSession session;
    if (!session.Start(program, error) || !session.WaitForWindow(error))
        return false;
    session.watch.RequestClose();
    const pid_t pid = session.child.Pid();
    const std::string mainThread =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    long long mainTicks = 0;
    if (!session.WaitForExit(kAnimationTimeoutSeconds, error,
                             [&] { ReadCpuTicks(mainThread, mainTicks); }))
        return false;
    const CChildExit& exit = session.child.Exit();
    figures.seconds = exit.elapsedSeconds;
    figures.cpuSeconds = exit.userCpuSeconds + exit.systemCpuSeconds;
    figures.mainThreadCpuSeconds =
        static_cast<double>(mainTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    figures.peakRssMegabytes = static_cast<double>(exit.peakRssKilobytes) / 1024;
    figures.mappedMilliseconds = 1000 * session.SinceStart(*session.watch.FirstMapTime());
    figures.stayingMappedMilliseconds = 1000 * session.SinceStart(session.watch.WindowMapTime());
    figures.windowsMapped = session.watch.MapCount();
    return true;
}

// ---- The display run: no close until the display phase has been sampled.

struct DisplayFigures {
    double cpuPercent = 0;  // of one core
    double closeToExitMilliseconds = 0;
    double displayBeganSeconds = 0;
};

// CPU use of the process over a stretch of time, as per cent of one core.
class CCpuMeter {
public:
    explicit CCpuMeter(pid_t watched) : pid(watched) {}
    bool Begin()
    {
        began = Clock::now();
        return ReadCpuTicks(StatPath(), beganTicks);
    }
    bool End(double& percent)
    {
        long long ticks = 0;
        if (!ReadCpuTicks(StatPath(), ticks))
            return false;
        const double cpuSeconds =
            static_cast<double>(ticks - beganTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
        percent = 100 * cpuSeconds / Seconds(Clock::now() - began);
        return true;
    }

private:
    std::string StatPath() const { return "/proc/" + std::to_string(pid) + "/stat"; }

    pid_t pid;
    Clock::time_point began;
    long long beganTicks = 0;
};

bool MeasureDisplay(const Program& program, double sampleSeconds, DisplayFigures& figures,
                    std::string& error)
{
    CSession session;
    if (!session.StartInDisplayPhase(program, error))
        return false;
    figures.displayBeganSeconds = session.SinceStart(*session.watch.PongTime());

    CCpuMeter meter(session.child.Pid());
    if (!meter.Begin() || !session.Hold(After(Clock::now(), sampleSeconds), error) ||
        !meter.End(figures.cpuPercent)) {
        error = error.empty() ? "cannot read /proc for the program" : error;
        return false;
    }

    const Clock::time_point closeRequested = Clock::now();
    session.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error))
        return false;
    figures.closeToExitMilliseconds = 1000 * Seconds(session.child.Exit().endTime - closeRequested);
    return true;
}

// ---- compare

// The figures of every run of one program, in the order of the table.
struct Series {
    enum Figure {
        kAnimation,
        kCpu,
        kMainThreadCpu,
        kRss,
        kDisplayCpu,
        kMapped,
        kStayingMapped,
        kCloseToExit,
        kDisplayBegan,
        kFigures
    };
    std::vector<double> runs[kFigures];

    void Add(const AnimationFigures& a, const DisplayFigures& d)
    {
        runs[kAnimation].push_back(a.seconds);
        runs[kCpu].push_back(a.cpuSeconds);
        runs[kMainThreadCpu].push_back(a.mainThreadCpuSeconds);
        runs[kRss].push_back(a.peakRssMegabytes);
        runs[kDisplayCpu].push_back(d.cpuPercent);
        runs[kMapped].push_back(a.mappedMilliseconds);
        runs[kStayingMapped].push_back(a.stayingMappedMilliseconds);
        runs[kCloseToExit].push_back(d.closeToExitMilliseconds);
        runs[kDisplayBegan].push_back(d.displayBeganSeconds);
    }
    double Median(Figure figure) const { return ::Median(runs[figure]); }
    double Low(Figure figure) const
    {
        return *std::min_element(runs[figure].begin(), runs[figure].end());
    }
    double High(Figure figure) const
    {
        return *std::max_element(runs[figure].begin(), runs[figure].end());
    }
};

bool MeasureProgram(const Program& program, double sampleSeconds, int pair, Series& series)
{
    AnimationFigures animation;
    DisplayFigures display;
    std::string error;
    if (!MeasureAnimation(program, animation, error) ||
        !MeasureDisplay(program, sampleSeconds, display, error)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
        return false;
    }
    series.Add(animation, display);
    std::printf("  pair %d %-8s  animation %7.3f s  CPU %6.3f s (main thread %6.3f)  peak RSS "
                "%5.1f MB  window %3.0f ms, stays %3.0f ms (%d)  |  display phase from %6.3f s: "
                "CPU %5.2f %%, "
                "close to exit %3.0f ms\n",
                pair, program.name.c_str(), animation.seconds, animation.cpuSeconds,
                animation.mainThreadCpuSeconds, animation.peakRssMegabytes,
                animation.mappedMilliseconds, animation.stayingMappedMilliseconds,
                animation.windowsMapped, display.displayBeganSeconds, display.cpuPercent,
                display.closeToExitMilliseconds);
    std::fflush(stdout);
    return true;
}

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

struct Row {
    const char* label;
    Series::Figure figure;
    int decimals;
    bool byDifference;  // real minus bare instead of real over bare
};

void PrintRow(const Row& row, const Series& real, const Series& bare)
{
    const double realMedian = real.Median(row.figure);
    const double bareMedian = bare.Median(row.figure);
    std::printf("  %-27s%10.*f%10.*f", row.label, row.decimals, realMedian, row.decimals,
                bareMedian);
    if (row.byDifference)
        std::printf("  %+9.2f", realMedian - bareMedian);
    else
        std::printf("  %9.4f", realMedian / bareMedian);
    for (const Series* series : {&real, &bare}) {
        char range[64];
        std::snprintf(range, sizeof range, "%.*f-%.*f", row.decimals, series->Low(row.figure),
                      row.decimals, series->High(row.figure));
        std::printf(" %17s", range);
    }
}

int Compare(const Program& real, const Program& bare, int pairs, double sampleSeconds)
{
    std::printf("%d pairs; each pair alternates which program goes first. Display-phase CPU "
                "sampled for %.1f s in each run.\n",
                pairs, sampleSeconds);
    Series realSeries;
    Series bareSeries;
    for (int pair = 1; pair <= pairs; ++pair) {
        const bool realFirst = pair % 2 == 1;
        if (!MeasureProgram(realFirst ? real : bare, sampleSeconds, pair,
                            realFirst ? realSeries : bareSeries) ||
            !MeasureProgram(realFirst ? bare : real, sampleSeconds, pair,
                            realFirst ? bareSeries : realSeries))
            return 1;
    }

    const double animationRatio =
        realSeries.Median(Series::kAnimation) / bareSeries.Median(Series::kAnimation);
    const double cpuRatio = realSeries.Median(Series::kCpu) / bareSeries.Median(Series::kCpu);
    const double rssDifference = realSeries.Median(Series::kRss) - bareSeries.Median(Series::kRss);
    const bool animationMet = std::fabs(animationRatio - 1) <= 0.02;
    const bool cpuMet = cpuRatio <= 1.10;
    const bool rssMet = rssDifference <= 5;

    std::printf("\nMedians of %d runs each     %10s%10s  %9s %17s %17s  target\n", pairs,
                real.name.c_str(), bare.name.c_str(), "real/bare", "range trevane2", "range bare");
    PrintRow({"animation length (s)", Series::kAnimation, 3, false}, realSeries, bareSeries);
    std::printf("  ratio 1 +- 2 %%      %s\n", Verdict(animationMet));
    std::printf("  %-27s%10.4f%10.4f\n", "  ratio to 20.48 s",
                realSeries.Median(Series::kAnimation) / kAnimationFloorSeconds,
                bareSeries.Median(Series::kAnimation) / kAnimationFloorSeconds);
    PrintRow({"CPU, user + sys (s)", Series::kCpu, 3, false}, realSeries, bareSeries);
    std::printf("  ratio <= 1.10       %s\n", Verdict(cpuMet));
    PrintRow({"  of it the main thread (s)", Series::kMainThreadCpu, 3, false}, realSeries,
             bareSeries);
    std::printf("\n");
    PrintRow({"peak RSS (MB)", Series::kRss, 1, true}, realSeries, bareSeries);
    std::printf("  difference <= 5 MB  %s\n", Verdict(rssMet));
    PrintRow({"display-phase CPU (% core)", Series::kDisplayCpu, 2, false}, realSeries, bareSeries);
    std::printf("\n");
    PrintRow({"window first mapped (ms)", Series::kMapped, 0, false}, realSeries, bareSeries);
    std::printf("\n");
    PrintRow({"  the one that stays (ms)", Series::kStayingMapped, 0, false}, realSeries,
             bareSeries);
    std::printf("\n");
    PrintRow({"display: close to exit (ms)", Series::kCloseToExit, 0, false}, realSeries,
             bareSeries);
    std::printf("\n");
    PrintRow({"display phase began at (s)", Series::kDisplayBegan, 3, false}, realSeries,
             bareSeries);
    std::printf("\n");
    return animationMet && cpuMet && rssMet ? 0 : 2;
}

// ---- soak

int Soak(const Program& program, double minutes)
{
    constexpr double kMotionPeriodSeconds = 0.05;  // 20 events a second
    std::string error;
    CSession session;
    if (!session.StartInDisplayPhase(program, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 1;
    }
    const pid_t pid = session.child.Pid();
    const Clock::time_point began = Clock::now();
    const Clock::time_point end = After(began, 60 * minutes);
    const long baseline = ReadRssKilobytes(pid);
    long peak = baseline;
    long latest = baseline;
    CCpuMeter meter(pid);
    meter.Begin();
    std::printf("soak: %.1f min of display phase with pointer motion at 20 events/s; RSS at "
                "start %.1f MB\n",
                minutes, static_cast<double>(baseline) / 1024);
    std::fflush(stdout);

    long motions = 0;
    int reportedMinute = 0;
    for (long tick = 1;; ++tick) {
        // Fixed beats from the start: a late tick does not push the next ones back.
        const Clock::time_point beat =
            After(began, kMotionPeriodSeconds * static_cast<double>(tick));
        if (!session.Hold(beat, error)) {
            std::fprintf(stderr, "soak: %s\n", error.c_str());
            return 1;
        }
        // The close request takes the beat after the last motion: the stream's last event.
        if (beat > end)
            break;
        // A path over the window that never stays on the same pixel.
        session.watch.MovePointer(20 + static_cast<int>((tick * 37) % 600),
                                  20 + static_cast<int>((tick * 23) % 440));
        session.watch.Flush();
        ++motions;
        latest = ReadRssKilobytes(pid);
        peak = std::max(peak, latest);
        const int minute = static_cast<int>(Seconds(beat - began) / 60);
        if (minute > reportedMinute) {
            reportedMinute = minute;
            std::printf("  after %d min: RSS %.1f MB, peak so far %.1f MB\n", minute,
                        static_cast<double>(latest) / 1024, static_cast<double>(peak) / 1024);
            std::fflush(stdout);
        }
    }
    double cpuPercent = 0;
    meter.End(cpuPercent);
    const double rate = static_cast<double>(motions) / (60 * minutes);

    const Clock::time_point closeRequested = Clock::now();
    session.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 1;
    }
    const double closeMilliseconds = 1000 * Seconds(session.child.Exit().endTime - closeRequested);
    const double growth = static_cast<double>(peak - baseline) / 1024;
    const bool growthMet = growth <= 1;
    const bool closeMet = closeMilliseconds <= 100;
    std::printf("soak: %ld motion events (%.2f a second), display-phase CPU %.2f %%\n", motions,
                rate, cpuPercent);
    std::printf("  RSS at start %.1f MB, peak %.1f MB, at the end %.1f MB\n",
                static_cast<double>(baseline) / 1024, static_cast<double>(peak) / 1024,
                static_cast<double>(latest) / 1024);
    std::printf("  peak RSS growth       %8.3f MB   target <= 1 MB     %s\n", growth,
                Verdict(growthMet));
    std::printf("  close request to exit %8.1f ms   target <= 100 ms   %s\n", closeMilliseconds,
                Verdict(closeMet));
    return growthMet && closeMet ? 0 : 2;
}

// ---- burst

int Burst(const Program& program, int count)
{
    std::string error;
    CSession session;
    if (!session.StartInDisplayPhase(program, error)) {
        std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    // Into the window first, so that the burst is motion alone, without the entering.
    session.watch.MovePointer(50, 50);
    session.watch.Sync();
    if (!session.Hold(After(Clock::now(), 0.2), error)) {
        std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    const Clock::time_point burstBegan = Clock::now();
    for (int i = 0; i < count; ++i)
        session.watch.MovePointer(100 + i % 2, 100);  // every event moves the pointer
    // Once the server has handled them, the motion stands queued ahead of the close.
    session.watch.Sync();
    const Clock::time_point closeRequested = Clock::now();
    session.watch.RequestClose();
    if (!session.WaitForExit(kCloseTimeoutSeconds + 0.1 * count, error)) {
        std::fprintf(stderr, "burst: %s\n", error.c_str());
        return 1;
    }
    const double delay = Seconds(session.child.Exit().endTime - closeRequested);
    std::printf("burst: %d motion events queued in %.1f ms, then a close request\n", count,
                1000 * Seconds(closeRequested - burstBegan));
    std::printf("  close request to exit %.3f s: %.2f ms per queued event (one event per "
                "display pass, by design)\n",
                delay, 1000 * delay / count);
    return 0;
}

// ---- command line

int Usage()
{
    std::fprintf(stderr,
                 "usage: trevane_pace compare [--pairs N] [--sample SECONDS] [--real-title T]\n"
                 "                            [--bare-title T] REAL BARE\n"
                 "       trevane_pace soak [--minutes M] [--title T] PROGRAM\n"
                 "       trevane_pace burst [--events N] [--title T] PROGRAM\n"
                 "Each run gets a private Xvfb. Exit status: 0 all targets met, 2 a target\n"
                 "missed, 1 the measurement could not be made.\n");
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int pairs = 3;
    double sampleSeconds = 5;
    double minutes = 3;
    int events = 500;
    std::string realTitle = "Trevane 2";
    std::string bareTitle = "Trevane 2 bare";
    std::string title = "Trevane 2";
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--pairs" && hasValue)
            pairs = std::atoi(argv[++i]);
        else if (option == "--sample" && hasValue)
            sampleSeconds = std::atof(argv[++i]);
        else if (option == "--minutes" && hasValue)
            minutes = std::atof(argv[++i]);
        else if (option == "--events" && hasValue)
            events = std::atoi(argv[++i]);
        else if (option == "--real-title" && hasValue)
            realTitle = argv[++i];
        else if (option == "--bare-title" && hasValue)
            bareTitle = argv[++i];
        else if (option == "--title" && hasValue)
            title = argv[++i];
        else if (option.rfind("--", 0) == 0)
            return Usage();
        else
            paths.push_back(option);
    }
    // Our own X connections and pipes to programs that end must not end us.
    std::signal(SIGPIPE, SIG_IGN);

    if (mode == "compare" && paths.size() == 2 && pairs >= 1 && sampleSeconds > 0)
        return Compare({paths[0], realTitle, "trevane2"}, {paths[1], bareTitle, "bare"}, pairs,
                       sampleSeconds);
    if (mode == "soak" && paths.size() == 1 && minutes > 0)
        return Soak({paths[0], title, "soak"}, minutes);
    if (mode == "burst" && paths.size() == 1 && events >= 1)
        return Burst({paths[0], title, "burst"}, events);
    return Usage();
}
