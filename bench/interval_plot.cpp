#include "bench/interval_plot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The picture's layout in SVG units: two panels side by side.
constexpr double kPanelWidth = 400;
constexpr double kPanelHeight = 260;
constexpr double kLeft = 70;
constexpr double kTop = 50;
constexpr double kGap = 90;
constexpr double kLowestShare = 1e-4;  // the bottom of the logarithmic scale
constexpr double kLongestMs = 40;      // the target, drawn as a dashed line

struct Axes {
    double left;
    double fromMs;
    double toMs;

    double X(double ms) const { return left + (ms - fromMs) / (toMs - fromMs) * kPanelWidth; }
    static double Y(double share)
    {
        return kTop + std::log10(share) / std::log10(kLowestShare) * kPanelHeight;
    }
};

// The share of intervals at least as long as each one, as a staircase.
std::string Staircase(std::vector<double> intervals, const Axes& axes)
{
    std::sort(intervals.begin(), intervals.end());
    const double count = static_cast<double>(intervals.size());
    std::ostringstream points;
    points << axes.X(axes.fromMs) << ',' << Axes::Y(1);
    for (size_t i = 0; i < intervals.size(); ++i) {
        const double x = axes.X(std::clamp(intervals[i], axes.fromMs, axes.toMs));
        points << ' ' << x << ',' << Axes::Y((count - static_cast<double>(i)) / count);
        if (i + 1 < intervals.size())
            points << ' ' << x << ',' << Axes::Y((count - static_cast<double>(i) - 1) / count);
    }
    return points.str();
}

void Panel(std::ostream& svg, const char* phase, const std::vector<double>& real,
           const std::vector<double>& bare, const Axes& axes)
{
    svg << "<text x='" << axes.left + kPanelWidth / 2 << "' y='" << kTop - 12
        << "' text-anchor='middle' font-weight='bold'>" << phase << "</text>\n";
    // One grid line a decade, from 1 down to kLowestShare.
    const int decades = static_cast<int>(std::lround(-std::log10(kLowestShare)));
    for (int decade = 0; decade <= decades; ++decade) {
        const double share = std::pow(10.0, -decade);
        svg << "<line x1='" << axes.left << "' x2='" << axes.left + kPanelWidth << "' y1='"
            << Axes::Y(share) << "' y2='" << Axes::Y(share) << "' stroke='#ddd'/>\n";
        svg << "<text x='" << axes.left - 6 << "' y='" << Axes::Y(share) + 4
            << "' text-anchor='end'>" << share << "</text>\n";
    }
    for (int tick = static_cast<int>(std::ceil(axes.fromMs / 5)); tick * 5.0 <= axes.toMs; ++tick) {
        const double ms = tick * 5.0;
        svg << "<line x1='" << axes.X(ms) << "' x2='" << axes.X(ms) << "' y1='" << kTop << "' y2='"
            << kTop + kPanelHeight << "' stroke='#ddd'/>\n";
        svg << "<text x='" << axes.X(ms) << "' y='" << kTop + kPanelHeight + 16
            << "' text-anchor='middle'>" << ms << "</text>\n";
    }
    svg << "<line x1='" << axes.X(kLongestMs) << "' x2='" << axes.X(kLongestMs) << "' y1='" << kTop
        << "' y2='" << kTop + kPanelHeight << "' stroke='#888' stroke-dasharray='4 3'/>\n";
    svg << "<polyline fill='none' stroke='#1f77b4' stroke-width='1.5' points='"
        << Staircase(bare, axes) << "'/>\n";
    svg << "<polyline fill='none' stroke='#d62728' stroke-width='1.5' points='"
        << Staircase(real, axes) << "'/>\n";
    svg << "<rect x='" << axes.left << "' y='" << kTop << "' width='" << kPanelWidth << "' height='"
        << kPanelHeight << "' fill='none' stroke='#444'/>\n";
    svg << "<text x='" << axes.left + kPanelWidth / 2 << "' y='" << kTop + kPanelHeight + 36
        << "' text-anchor='middle'>interval between presented frames (ms)</text>\n";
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
    const Axes animation{kLeft, 15, toMs};
    const Axes display{kLeft + kPanelWidth + kGap, 15, toMs};

    std::ofstream svg(path);
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << 2 * kPanelWidth + kGap + kLeft + 20
        << "' height='" << kTop + kPanelHeight + 80
        << "' font-family='sans-serif' font-size='12'>\n"
        << "<rect width='100%' height='100%' fill='white'/>\n";
    Panel(svg, "animation: 1024 frames a run", real.animation, bare.animation, animation);
    Panel(svg, "display phase: about 6 s a run", real.display, bare.display, display);
    svg << "<text x='18' y='" << kTop + kPanelHeight / 2 << "' transform='rotate(-90 18 "
        << kTop + kPanelHeight / 2
        << ")' text-anchor='middle'>share of intervals at least this long</text>\n";
    const double legendY = kTop + kPanelHeight + 62;
    svg << "<line x1='" << kLeft << "' x2='" << kLeft + 30 << "' y1='" << legendY - 4 << "' y2='"
        << legendY - 4 << "' stroke='#d62728' stroke-width='2'/><text x='" << kLeft + 36 << "' y='"
        << legendY << "'>trevane2</text>\n";
    svg << "<line x1='" << kLeft + 120 << "' x2='" << kLeft + 150 << "' y1='" << legendY - 4
        << "' y2='" << legendY - 4 << "' stroke='#1f77b4' stroke-width='2'/><text x='"
        << kLeft + 156 << "' y='" << legendY << "'>bare program</text>\n";
    svg << "<line x1='" << kLeft + 270 << "' x2='" << kLeft + 300 << "' y1='" << legendY - 4
        << "' y2='" << legendY - 4 << "' stroke='#888' stroke-dasharray='4 3'/><text x='"
        << kLeft + 306 << "' y='" << legendY << "'>40 ms, the longest interval allowed</text>\n";
    svg << "</svg>\n";
    svg.close();
    if (!svg) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
