#include "platform/events.h"

#include "platform/sdl_access.h"

CEvents events;

CEvents::CEvents() : mouseX(0), mouseY(0), quit(false) {}

void CEvents::Delay(Uint32 ms) { sdl.Delay(ms); }

bool CEvents::IsQuit() const { return quit; }

void CEvents::Poll()
{
    SDL_Event event;
    SDL_Event next;
    if (sdl.PollEvent(&event) == 0)
        return;

    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_MOUSEMOTION:
        // Peeking does not pump, so the run ends with what is queued now.
        while (sdl.PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
               next.type == SDL_MOUSEMOTION)
            sdl.PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        break;
    default:
        break;  // every other event is dropped
    }
}

void CEvents::Pump() { sdl.PumpEvents(); }

void CEvents::StartTimer() { startCounter = sdl.GetPerformanceCounter(); }

float CEvents::ElapsedMs()
{
    const Uint64 counts = sdl.GetPerformanceCounter() - startCounter;
    // The count goes through float on purpose; times 1000 is then exact in double.
    const double countsTimesThousand = static_cast<double>(static_cast<float>(counts)) * 1000.0;
    const double frequency = static_cast<double>(sdl.GetPerformanceFrequency());
    return static_cast<float>(countsTimesThousand / frequency);
}
