// Trevane 2: draws a depth-5 Koch curve leaf by leaf into a pixel block in
// main memory, presenting each step, then shows the finished picture until
// the window is closed.
#include <SDL_main.h>  // where SDL supplies the process entry, it calls this main as SDL_main

#include "app/koch.h"
#include "platform/events.h"
#include "render/screen.h"

int main(int /*argc*/, char* /*argv*/[])
{
    screen.Init("Trevane 2", 640, 480);
    screen.CreateBuffer();
    const CColor background(0, 0, 0, 255);
    screen.Clear(background);

    // The animation pumps the window system's events and drops what is never
    // read, but it takes neither a close request nor the mouse motion: the
    // request waits in SDL's queue until the display loop below takes it.
    DrawKoch(CVector2(0, 240), CVector2(639, 240), 0);

    // The test comes first, so nothing is presented after the quit is taken.
    while (!events.IsQuit()) {
        screen.Present();
        events.Delay(20);
        events.Poll();
    }

    screen.Close();
    return 0;
}
