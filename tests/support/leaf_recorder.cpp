/*
 * Steers a recording: Record clears the block and lets DrawKoch run while active points here, and
 * each pause then becomes one recorded leaf. OnPause reads the presented frame, compares it with
 * the block, has RecoverLeaf find the line and makes that frame the previous one for the next
 * pause. Faults are collected in a list, and a fault found at a pause does not stop the drawing.
 */
#include "tests/support/leaf_recorder.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/koch.h"
#include "render/screen.h"

void CLeafRecorder::Record(CVector2 p0, CVector2 p1)
{
    *this = CLeafRecorder();
    screen.Clear(CColor(0, 0, 0, 255));
    screen.Present();
    ReadFrame(previous);
    scratch = previous;
    for (CColor c : previous)
        if (c != CColor(0, 0, 0, 255)) {
            Fault("the cleared frame is not all opaque black");
            return;
        }
    whiteFromLeaf.assign(previous.size(), 0);
    endX = static_cast<int>(p0.x);
    endY = static_cast<int>(p0.y);
    // Set only after the clearing Present, which would otherwise count towards the first pause.
    active = this;
    DrawKoch(p0, p1, 0);
    active = nullptr;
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
    if (!std::equal(frame.begin(), frame.end(), screen.pixels))
        Fault("the presented frame is not the block");
    // Has to come before the push below: RecoverLeaf takes pauses.size() + 1 as the number of this
    // leaf.
    RecoverLeaf();
    pauses.push_back(ms);
    presentsBeforePause.push_back(presentsSincePause);
    presentsSincePause = 0;
    // The old previous frame becomes the buffer that the next ReadFrame overwrites.
    std::swap(previous, frame);
}

// In the block's layout on either byte order, as the texture has it.
void CLeafRecorder::ReadFrame(std::vector<CColor>& into)
{
    into.resize(static_cast<size_t>(screen.width) * screen.height);
    if (SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_BGRA32, into.data(),
                             screen.width * 4) != 0)
        Fault(std::string("cannot read the frame back: ") + SDL_GetError());
}

void CLeafRecorder::Fault(const std::string& what)
{
    faults.push_back("after leaf " + std::to_string(pauses.size()) + ": " + what);
}
