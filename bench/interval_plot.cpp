#include "bench/interval_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr double kLongestMs = 40;  // the target, drawn as a dashed line

// One block of the data file: for each interval length, in steps of 0.01 ms
// and in increasing order, the share of intervals at least as long. Only the
// lengths that occur are written: a run of thousands of frames has a few
// hundred, and the picture stays small. Blocks are apart by two empty lines,
// which makes each one an "index" for gnuplot.
void WriteBlock(std::ostream& data, const char* title, std::vector<double> intervals)
{
    for (double& interval : intervals)
        interval = std::round(interval * 100) / 100;
    std::sort(intervals.begin(), intervals.end());
    const double count = static_cast<double>(intervals.size());
    data << "# " << title << ": interval (ms), share at least this long\n";
    for (size_t i = 0; i < intervals.size(); ++i)
        if (i == 0 || intervals[i] != intervals[i - 1])
            data << intervals[i] << ' ' << (count - static_cast<double>(i)) / count << '\n';
    data << "\n\n";
}

// gnuplot takes '' for a ' inside a single-quoted string.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// fsteps: the share drops at each interval and holds until the next one. The
// y range ends at 1e-4: a share of one interval in ten thousand.
std::string Script(const std::string& svgPath, const std::string& dataPath, double toMs)
{
    const std::string data = Quoted(dataPath);
    const std::string line = " with fsteps lw 1.5 lc rgb ";
    return "set terminal svg size 980,420 font 'sans,12' background '#ffffff'\n"
           "set output " +
           Quoted(svgPath) +
           "\n"
           "set multiplot layout 1,2\n"
           "set logscale y\n"
           "set yrange [1e-4:1]\n"
           "set xrange [15:" +
           std::to_string(toMs) +
           "]\n"
           "set grid\n"
           "set key top right Left reverse\n"
           "set xlabel 'interval between presented frames (ms)'\n"
           "set ylabel 'share of intervals at least this long'\n"
           "set arrow from " +
           std::to_string(kLongestMs) + ", graph 0 to " + std::to_string(kLongestMs) +
           ", graph 1 nohead dashtype 2 lc rgb '#888888'\n"
           "set title 'animation: 1024 frames a run'\n"
           "plot " +
           data + " index 0" + line + "'#d62728' title 'trevane2', " + data + " index 1" + line +
           "'#1f77b4' title 'bare program', NaN with lines dashtype 2 lc rgb '#888888' "
           "title '40 ms, the longest interval allowed'\n"
           "set title 'display phase: about 6 s a run'\n"
           "unset ylabel\n"
           "plot " +
           data + " index 2" + line + "'#d62728' notitle, " + data + " index 3" + line +
           "'#1f77b4' notitle\n"
           "unset multiplot\n";
}

std::string DataPathFor(const std::string& svgPath)
{
    const std::string svg = ".svg";
    if (svgPath.size() > svg.size() &&
        svgPath.compare(svgPath.size() - svg.size(), svg.size(), svg) == 0)
        return svgPath.substr(0, svgPath.size() - svg.size()) + ".dat";
    return svgPath + ".dat";
}

}  // namespace

bool WriteIntervalPlot(const std::string& path, const FrameIntervals& real,
                       const FrameIntervals& bare, std::string& error)
{
    double longest = kLongestMs;
    for (const std::vector<double>* intervals :
         {&real.animation, &real.display, &bare.animation, &bare.display})
        for (const double interval : *intervals)
            longest = std::max(longest, interval);
    const double toMs = std::ceil(longest / 5) * 5 + 2;

    const std::string dataPath = DataPathFor(path);
    std::ofstream data(dataPath);
    WriteBlock(data, "trevane2, animation", real.animation);
    WriteBlock(data, "bare program, animation", bare.animation);
    WriteBlock(data, "trevane2, display phase", real.display);
    WriteBlock(data, "bare program, display phase", bare.display);
    data.close();
    if (!data) {
        error = "cannot write " + dataPath;
        return false;
    }

    // gnuplot reads its script on standard input; its own messages go to
    // standard error, where the driver's reports go.
    FILE* gnuplot = popen("gnuplot", "w");
    if (gnuplot == nullptr) {
        error = "cannot start gnuplot";
        return false;
    }
    const std::string script = Script(path, dataPath, toMs);
    const bool sent = std::fputs(script.c_str(), gnuplot) >= 0;
    const int status = pclose(gnuplot);
    if (!sent || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "gnuplot did not draw " + path + " from " + dataPath +
                (WIFEXITED(status) && WEXITSTATUS(status) == 127
                     ? " (gnuplot is missing; Debian: apt-get install gnuplot-nox)"
                     : "");
        return false;
    }
    return true;
}
