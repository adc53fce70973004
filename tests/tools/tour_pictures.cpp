// trevane_tour_pictures: draws the pictures of docs/how-it-works.md from the
// program's own code, as SVG, into FOLDER: the curve at each depth from 0 to
// 5 (DrawKoch run in this process with maxDepth set to that depth, its leaves
// recovered from the frames it presents), depths 4 and 5 also enlarged by the
// apex, and two leaves of the real curve on
// a grid of pixels with the rasteriser's error term at each step.
// scripts/make-tour runs it into docs/tour/; a test runs it into a folder of
// its own and compares the files with the committed ones.
//
//   trevane_tour_pictures FOLDER
//
// Every number in the pictures is an integer or a constant stroke width, so
// the same code gives the same bytes on every compiler and processor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <getopt.h>
#include <sstream>
#include <string>
#include <vector>

#include "app/koch.h"
#include "render/screen.h"
#include "tests/support/block_screen.h"
#include "tests/support/leaf_recorder.h"

namespace {

using Leaf = CLeafRecorder::Leaf;

// The window's size, and where pixel (x, y) is in a block of it.
constexpr int windowWidth = 640;
constexpr int windowHeight = 480;
constexpr size_t blockSize = size_t{windowWidth} * windowHeight;
size_t At(int x, int y) { return static_cast<size_t>(x) + static_cast<size_t>(y) * windowWidth; }

[[noreturn]] void Fail(const std::string& message)
{
    (void)std::fprintf(stderr, "trevane_tour_pictures: %s\n", message.c_str());
    std::exit(1);
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        Fail("cannot write " + path);
}

// The leaves of the program's curve, drawn by DrawKoch with this depth limit.
std::vector<Leaf> LeavesAtDepth(int depth)
{
    maxDepth = depth;
    CLeafRecorder recorder;
    recorder.RecordTheProgramsCurve();
    for (const std::string& fault : recorder.faults)
        (void)std::fprintf(stderr, "%s\n", fault.c_str());
    if (!recorder.faults.empty())
        Fail("the curve of depth " + std::to_string(depth) + " could not be recorded");
    return recorder.leaves;
}

// An SVG path through the leaves' end points, in pixel coordinates: the first
// start, then each leaf as a step relative to the last end.
std::string PathThrough(const std::vector<Leaf>& leaves)
{
    std::ostringstream d;
    d << 'M' << leaves.front().x0 << ' ' << leaves.front().y0 << 'l';
    const char* separator = "";
    for (const Leaf& leaf : leaves) {
        d << separator << leaf.x1 - leaf.x0 << ' ' << leaf.y1 - leaf.y0;
        separator = " ";
    }
    return d.str();
}

// The window's rows 28 to 249 hold the whole curve (its apex is row 55) and
// the names above it.
constexpr int curveTop = 28;
constexpr int curveHeight = 222;
constexpr int curveMargin = 10;

// Depth d over depth d - 1 in grey, so that each segment is seen to become four.
// At depths 0 and 1 the points carry the names that DrawKoch gives them.
std::string DepthPicture(int depth, const std::vector<Leaf>& leaves,
                         const std::vector<Leaf>& parents)
{
    const int width = windowWidth + 2 * curveMargin;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
        << curveHeight << "\" viewBox=\"" << -curveMargin << ' ' << curveTop << ' ' << width << ' '
        << curveHeight << "\" font-family=\"monospace\" font-size=\"14\">\n";
    svg << "  <rect x=\"" << -curveMargin << "\" y=\"" << curveTop << "\" width=\"" << width
        << "\" height=\"" << curveHeight << "\" fill=\"#000\"/>\n";
    svg << "  <g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-linejoin=\"round\">\n";
    if (!parents.empty())
        svg << "    <path stroke=\"#666\" stroke-width=\"5\" d=\"" << PathThrough(parents)
            << "\"/>\n";
    svg << "    <path stroke=\"#fff\" stroke-width=\"1\" d=\"" << PathThrough(leaves) << "\"/>\n";
    svg << "  </g>\n";
    svg << "  <text x=\"0\" y=\"" << curveTop + 18 << "\" fill=\"#fff\">depth " << depth << ": "
        << leaves.size() << (leaves.size() == 1 ? " leaf" : " leaves") << "</text>\n";
    if (depth <= 1) {
        // Names, as in DrawKoch: p0 and p1 are the ends, points[1] the apex.
        std::vector<std::string> names = {"p0", "p1"};
        if (depth == 1)
            names = {"p0", "points[0]", "points[1]", "points[2]", "p1"};
        for (size_t i = 0; i < names.size(); ++i) {
            const int x = i == 0 ? leaves.front().x0 : leaves[i - 1].x1;
            const int y = i == 0 ? leaves.front().y0 : leaves[i - 1].y1;
            const bool apex = depth == 1 && i == 2;
            const char* anchor = i == 0 ? "start" : i + 1 == names.size() ? "end" : "middle";
            svg << "  <circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"4\" fill=\"#fff\"/>\n";
            svg << "  <text x=\"" << x << "\" y=\"" << (apex ? y - 8 : y - 12)
                << "\" fill=\"#fff\" text-anchor=\"" << anchor << "\">" << names[i] << " (" << x
                << ", " << y << ")</text>\n";
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

// At depths 4 and 5 a leaf is a few pixels long, and the grey of the depth
// before is hidden under the white at the picture's own size: a part of the
// curve by the apex, enlarged so that each pixel is this many.
constexpr int detailLeft = 296;
constexpr int detailTop = 48;
constexpr int detailWidth = 48;
constexpr int detailHeight = 36;
constexpr int detailScale = 12;

std::string DetailPicture(const std::vector<Leaf>& leaves, const std::vector<Leaf>& parents)
{
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << detailWidth * detailScale
        << "\" height=\"" << detailHeight * detailScale << "\" viewBox=\"" << detailLeft << ' '
        << detailTop << ' ' << detailWidth << ' ' << detailHeight << "\">\n";
    svg << "  <rect x=\"" << detailLeft << "\" y=\"" << detailTop << "\" width=\"" << detailWidth
        << "\" height=\"" << detailHeight << "\" fill=\"#000\"/>\n";
    // The strokes are a fraction of a pixel here: 18 and 4 pixels once enlarged.
    svg << "  <g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-linejoin=\"round\" "
           "stroke-linecap=\"round\">\n";
    svg << "    <path stroke=\"#666\" stroke-width=\"1.5\" d=\"" << PathThrough(parents)
        << "\"/>\n";
    svg << "    <path stroke=\"#fff\" stroke-width=\"0.33\" d=\"" << PathThrough(leaves)
        << "\"/>\n";
    svg << "  </g>\n";
    svg << "</svg>\n";
    return svg.str();
}

// One step of the rasteriser's walk over a line that is neither horizontal
// nor vertical: the pixel it sets, the error term once raised, and whether
// the minor axis steps after it.
struct Step {
    int x, y;
    int err;
    bool minorStep;
};

// CScreen::DrawLine's walk, written out to show its error term; main checks
// that it sets exactly the pixels that DrawLine sets.
std::vector<Step> Walk(const Leaf& leaf, int& firstErr)
{
    const int dx = leaf.x1 - leaf.x0;
    const int dy = leaf.y1 - leaf.y0;
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    std::vector<Step> steps;
    const bool xMajor = ax >= ay;
    const int major = xMajor ? ax : ay;
    const int minor = xMajor ? ay : ax;
    int err = -major;
    firstErr = err;
    int x = leaf.x0;
    int y = leaf.y0;
    for (int i = 0; i <= major; ++i) {
        err += 2 * minor;
        const bool minorStep = err >= 0;
        steps.push_back(Step{x, y, err, minorStep});
        if (minorStep)
            err -= 2 * major;
        if (xMajor) {
            x += sx;
            y += minorStep ? sy : 0;
        } else {
            y += sy;
            x += minorStep ? sx : 0;
        }
    }
    return steps;
}

constexpr int cell = 32;

// The leaf on a grid of the window's pixels around it: the curve's other
// pixels in grey, the leaf's own in white with the number of the step that
// sets it, and beside it the walk as a table.
std::string LeafPicture(int number, const Leaf& leaf, const std::vector<Step>& steps, int firstErr,
                        const std::vector<CColor>& curve)
{
    const int left = std::min(leaf.x0, leaf.x1) - 2;
    const int top = std::min(leaf.y0, leaf.y1) - 2;
    const int columns = std::abs(leaf.x1 - leaf.x0) + 5;
    const int rows = std::abs(leaf.y1 - leaf.y0) + 5;
    const int gridLeft = 48;
    const int gridTop = 56;
    const int tableLeft = gridLeft + columns * cell + 40;
    const int lineHeight = 22;
    const int tableRows = static_cast<int>(steps.size()) + 2;
    const int width = tableLeft + 330;
    const int height = std::max(gridTop + rows * cell, gridTop + lineHeight * (tableRows + 1)) + 16;
    const bool xMajor = std::abs(leaf.x1 - leaf.x0) >= std::abs(leaf.y1 - leaf.y0);

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" font-family=\"monospace\" font-size=\"14\">\n";
    svg << "  <rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#000\"/>\n";
    svg << "  <text x=\"16\" y=\"24\" fill=\"#fff\">leaf " << number << ": (" << leaf.x0 << ", "
        << leaf.y0 << ") to (" << leaf.x1 << ", " << leaf.y1 << "), dx = " << leaf.x1 - leaf.x0
        << ", dy = " << leaf.y1 - leaf.y0 << ", " << (xMajor ? "x-major" : "y-major")
        << "</text>\n";

    // The grid, with each column's x above it and each row's y to its left.
    for (int column = 0; column < columns; ++column)
        svg << "  <text x=\"" << gridLeft + column * cell + cell / 2 << "\" y=\"" << gridTop - 8
            << "\" fill=\"#aaa\" text-anchor=\"middle\">" << left + column << "</text>\n";
    for (int row = 0; row < rows; ++row)
        svg << "  <text x=\"" << gridLeft - 8 << "\" y=\"" << gridTop + row * cell + cell / 2 + 5
            << "\" fill=\"#aaa\" text-anchor=\"end\">" << top + row << "</text>\n";
    svg << "  <rect x=\"" << gridLeft << "\" y=\"" << gridTop << "\" width=\"" << columns * cell
        << "\" height=\"" << rows * cell << "\" fill=\"#000\" stroke=\"#444\"/>\n";
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = left + column;
            const int y = top + row;
            const bool onCurve = x >= 0 && x < windowWidth && y >= 0 && y < windowHeight &&
                                 curve[At(x, y)] != CColor(0, 0, 0, 255);
            int step = 0;
            for (size_t i = 0; i < steps.size(); ++i)
                if (steps[i].x == x && steps[i].y == y)
                    step = static_cast<int>(i) + 1;
            if (step == 0 && !onCurve)
                continue;
            svg << "  <rect x=\"" << gridLeft + column * cell << "\" y=\"" << gridTop + row * cell
                << "\" width=\"" << cell << "\" height=\"" << cell << "\" fill=\""
                << (step > 0 ? "#fff" : "#666") << "\"/>\n";
            if (step > 0)
                svg << "  <text x=\"" << gridLeft + column * cell + cell / 2 << "\" y=\""
                    << gridTop + row * cell + cell / 2 + 5 << "\" text-anchor=\"middle\">" << step
                    << "</text>\n";
        }
    // The cells' borders, then the exact line from the first pixel's centre to the last's.
    svg << "  <path stroke=\"#444\" d=\"";
    for (int column = 1; column < columns; ++column)
        svg << 'M' << gridLeft + column * cell << ' ' << gridTop << 'v' << rows * cell;
    for (int row = 1; row < rows; ++row)
        svg << 'M' << gridLeft << ' ' << gridTop + row * cell << 'h' << columns * cell;
    svg << "\"/>\n";
    const int centre = cell / 2;
    svg << "  <line x1=\"" << gridLeft + (leaf.x0 - left) * cell + centre << "\" y1=\""
        << gridTop + (leaf.y0 - top) * cell + centre << "\" x2=\""
        << gridLeft + (leaf.x1 - left) * cell + centre << "\" y2=\""
        << gridTop + (leaf.y1 - top) * cell + centre << "\" stroke=\"#e80\" stroke-width=\"2\"/>\n";

    // The walk: err starts at minus the major delta; each step raises it by
    // twice the minor delta, sets the pixel, and on err >= 0 steps the minor
    // axis and lowers err by twice the major delta.
    const char* minorName = xMajor ? "y" : "x";
    const int major = std::max(std::abs(leaf.x1 - leaf.x0), std::abs(leaf.y1 - leaf.y0));
    const int minorSign = xMajor ? (leaf.y1 > leaf.y0 ? 1 : -1) : (leaf.x1 > leaf.x0 ? 1 : -1);
    int lineY = gridTop + 6;
    svg << "  <text x=\"" << tableLeft << "\" y=\"" << lineY << "\" fill=\"#fff\">err starts at "
        << firstErr << "</text>\n";
    lineY += lineHeight;
    svg << "  <text x=\"" << tableLeft << "\" y=\"" << lineY
        << "\" fill=\"#aaa\" xml:space=\"preserve\">step  pixel       err  then</text>\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        lineY += lineHeight;
        std::ostringstream pixel;
        pixel << '(' << step.x << ", " << step.y << ')';
        // After a minor step: which way it went, and err lowered by twice the major delta.
        std::string then;
        if (step.minorStep)
            then = std::string(minorName) + (minorSign > 0 ? "+1" : "-1") +
                   ", err = " + std::to_string(step.err - 2 * major);
        char line[128];
        (void)std::snprintf(line, sizeof line, "%4d  %-10s %4d  %s", static_cast<int>(i) + 1,
                            pixel.str().c_str(), step.err, then.c_str());
        svg << "  <text x=\"" << tableLeft << "\" y=\"" << lineY
            << "\" fill=\"#fff\" xml:space=\"preserve\">" << line << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace

int main(int argc, char* argv[])
{
    const option none[] = {{nullptr, 0, nullptr, 0}};
    if (getopt_long(argc, argv, "", none, nullptr) != -1 || argc - optind != 1) {
        (void)std::fprintf(stderr, "usage: trevane_tour_pictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[optind];

    const int programsDepth = maxDepth;
    std::vector<Leaf> parents;
    std::vector<Leaf> leaves;
    for (int depth = 0; depth <= programsDepth; ++depth) {
        leaves = LeavesAtDepth(depth);
        Write(folder + "/koch-depth-" + std::to_string(depth) + ".svg",
              DepthPicture(depth, leaves, parents));
        if (depth >= 4)
            Write(folder + "/koch-depth-" + std::to_string(depth) + "-detail.svg",
                  DetailPicture(leaves, parents));
        parents = leaves;
    }
    maxDepth = programsDepth;

    // The finished curve as the rasteriser draws it, on a plain block.
    std::vector<CColor> curve(blockSize, CColor(0, 0, 0, 255));
    CScreen block = ScreenOverBlock(curve.data(), windowWidth, windowHeight);
    for (const Leaf& leaf : leaves)
        block.DrawLine(leaf.x0, leaf.y0, leaf.x1, leaf.y1, CColor(255, 255, 255, 255));

    // Leaf 6 is the curve's first x-major leaf that is not horizontal (every
    // such leaf is an exact diagonal), leaf 3 a y-major one that steps twice.
    struct Shown {
        int number;
        bool xMajor;
        const char* file;
    };
    const Shown shown[] = {{6, true, "leaf-x-major.svg"}, {3, false, "leaf-y-major.svg"}};
    for (const Shown& s : shown) {
        const Leaf leaf = leaves.at(static_cast<size_t>(s.number - 1));
        const int ax = std::abs(leaf.x1 - leaf.x0);
        const int ay = std::abs(leaf.y1 - leaf.y0);
        if (ax == 0 || ay == 0 || (ax >= ay) != s.xMajor)
            Fail("leaf " + std::to_string(s.number) + " is no longer " +
                 (s.xMajor ? "x-major" : "y-major") +
                 " and slanted: pick another for docs/how-it-works.md");
        int firstErr = 0;
        const std::vector<Step> steps = Walk(leaf, firstErr);

        // The walk must set exactly the pixels that CScreen::DrawLine sets.
        std::vector<CColor> drawn(blockSize, CColor(0, 0, 0, 255));
        CScreen lineBlock = ScreenOverBlock(drawn.data(), windowWidth, windowHeight);
        lineBlock.DrawLine(leaf.x0, leaf.y0, leaf.x1, leaf.y1, CColor(255, 255, 255, 255));
        std::vector<CColor> walked(blockSize, CColor(0, 0, 0, 255));
        for (const Step& step : steps)
            walked[At(step.x, step.y)] = CColor(255, 255, 255, 255);
        if (drawn != walked)
            Fail("the walk shown for leaf " + std::to_string(s.number) +
                 " no longer sets the pixels that CScreen::DrawLine sets");

        Write(folder + "/" + s.file, LeafPicture(s.number, leaf, steps, firstErr, curve));
    }
    return 0;
}
