#include "tests/support/leaf_recorder.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/koch.h"
#include "render/screen.h"
#include "tests/support/block_screen.h"

namespace {

CLeafRecorder* recording = nullptr;

constexpr std::uint32_t opaqueWhite = 0xFFFFFFFFu;

}  // namespace

extern "C" void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (recording != nullptr)
        recording->OnPresent();
}

extern "C" void SDLCALL SDL_PumpEvents(void)
{
    using Pump = void (*)();
    static const auto real = reinterpret_cast<Pump>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    real();
    if (recording != nullptr)
        recording->OnPump();
}

extern "C" void SDLCALL SDL_Delay(Uint32 ms)
{
    if (recording != nullptr)
        return recording->OnPause(ms);
    using Delay = void (*)(Uint32);
    static const auto real = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
    real(ms);
}

void CLeafRecorder::Record(CVector2 p0, CVector2 p1)
{
    *this = CLeafRecorder();
    screen.Clear(CColor(0, 0, 0, 255));
    screen.Present();
    ReadFrame(previous);
    scratch = previous;
    for (std::uint32_t word : previous)
        if (word != CColor(0, 0, 0, 255).Argb()) {
            Fault("the cleared frame is not all opaque black");
            return;
        }
    whiteFromLeaf.assign(previous.size(), 0);
    endX = static_cast<int>(p0.x);
    endY = static_cast<int>(p0.y);
    recording = this;
    DrawKoch(p0, p1, 0);
    recording = nullptr;
}

void CLeafRecorder::RecordTheProgramsCurve()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    screen.Init("Trevane 2", 640, 480);
    screen.CreateBuffer();
    Record(CVector2(0, 240), CVector2(639, 240));
    screen.Close();
}

void CLeafRecorder::OnPause(std::uint32_t ms)
{
    calls += 'D';
    ReadFrame(frame);
    const auto* block = reinterpret_cast<const std::uint32_t*>(screen.pixels);
    if (!std::equal(frame.begin(), frame.end(), block))
        Fault("the presented frame is not the block");
    RecoverLeaf();
    pauses.push_back(ms);
    presentsBeforePause.push_back(presentsSincePause);
    presentsSincePause = 0;
    std::swap(previous, frame);
}

void CLeafRecorder::ReadFrame(std::vector<std::uint32_t>& into)
{
    into.resize(static_cast<size_t>(screen.width) * screen.height);
    if (SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, into.data(),
                             screen.width * 4) != 0)
        Fault(std::string("cannot read the frame back: ") + SDL_GetError());
}

// Draws from the last end point to (x, y) on scratch, which holds the previous
// frame, and tells whether that gives the frame just presented. Scratch then
// holds the previous frame again, or, on a match, the frame.
bool CLeafRecorder::LineToGivesFrame(int x, int y)
{
    CScreen drawn =
        ScreenOverBlock(reinterpret_cast<CColor*>(scratch.data()), screen.width, screen.height);
    drawn.DrawLine(endX, endY, x, y, CColor(opaqueWhite));
    if (scratch == frame)
        return true;
    scratch = previous;
    return false;
}

// The leaf starts where the last one ended; its end is the one newly white
// pixel from which a line gives exactly the frame that was presented.
void CLeafRecorder::RecoverLeaf()
{
    std::vector<std::pair<int, int>> fresh;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == previous[i])
            continue;
        if (frame[i] != opaqueWhite) {
            scratch = frame;  // go on from the frame as it is
            return Fault("a pixel changed to something other than white");
        }
        fresh.emplace_back(static_cast<int>(i) % screen.width, static_cast<int>(i) / screen.width);
        whiteFromLeaf[i] = static_cast<int>(pauses.size()) + 1;
    }
    if (fresh.empty()) {
        drewSomething.push_back(false);
        leaves.push_back({endX, endY, endX, endY});
        return;
    }
    // The end is the fresh pixel farthest from the start, but for a rasteriser
    // that gets it wrong: try that one first, then the others.
    const auto distance = [this](const std::pair<int, int>& p) {
        return std::abs(p.first - endX) + std::abs(p.second - endY);
    };
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](const auto& a, const auto& b) { return distance(a) > distance(b); });
    for (const auto& [x, y] : fresh) {
        if (LineToGivesFrame(x, y)) {
            drewSomething.push_back(true);
            leaves.push_back({endX, endY, x, y});
            endX = x;
            endY = y;
            return;
        }
    }
    scratch = frame;
    Fault("the frame is not the last one plus one line from the last end point");
}

void CLeafRecorder::Fault(const std::string& what)
{
    faults.push_back("after leaf " + std::to_string(pauses.size()) + ": " + what);
}

void CLeafRecorder::WriteList(std::ostream& out, const std::vector<Leaf>& leaves)
{
    for (const Leaf& l : leaves)
        out << l.x0 << ' ' << l.y0 << ' ' << l.x1 << ' ' << l.y1 << '\n';
}

bool CLeafRecorder::ReadList(const std::string& path, std::vector<Leaf>& leaves, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    leaves.clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line[0] == '#')
            continue;
        std::istringstream fields(line);
        Leaf leaf{};
        std::string rest;
        if (!(fields >> leaf.x0 >> leaf.y0 >> leaf.x1 >> leaf.y1) || (fields >> rest)) {
            error = path + ":" + std::to_string(number) + ": not \"x0 y0 x1 y1\": " + line;
            return false;
        }
        leaves.push_back(leaf);
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const CLeafRecorder::Leaf& leaf)
{
    return out << "(" << leaf.x0 << ", " << leaf.y0 << ")-(" << leaf.x1 << ", " << leaf.y1 << ")";
}
