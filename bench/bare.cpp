// trevane_bare: the floor that trevane2 is measured against. It has the same
// design with the curve taken out: the same window, renderer and static
// texture, the same 1024 frames of upload, copy, present, 20 ms pause and pump
// of the window system's events, and the same display loop. Whatever trevane2 spends beyond this is
// the curve's. Its title differs so that a driver, or a person, can tell the two apart.
#include <SDL_main.h>  // where SDL supplies the process entry, it calls this main as SDL_main

#include "platform/events.h"
#include "render/screen.h"

namespace {

// One frame for each leaf of a depth-5 curve: 4^5.
constexpr int kFrames = 1024;

}  // namespace

int main(int /*argc*/, char* /*argv*/[])
{
    screen.Init("Trevane 2 bare", 640, 480);
    screen.CreateBuffer();
    screen.Clear(CColor(0, 0, 0, 255));

    // The animation without a curve: nothing is drawn, and the pump answers
    // the window manager without taking any event.
    for (int frame = 0; frame < kFrames; ++frame) {
        screen.Present();
        events.Delay(20);
        events.Pump();
    }

    while (!events.IsQuit()) {
        screen.Present();
        events.Delay(20);
        events.Poll();
    }

    screen.Close();
    return 0;
}
