#include "platform/events.h"

#include "platform/sdl_access.h"

CEvents events;

namespace {

// SDL queues every event the window system reports, but the program reads
// only these two; it drops the rest (keys, text, the wheel, buttons, window
// events, drops, controllers, touch, the clipboard...) unread.
constexpr Uint32 quitType = SDL_QUIT;
constexpr Uint32 motionType = SDL_MOUSEMOTION;
static_assert(SDL_FIRSTEVENT < quitType && quitType < motionType && motionType < SDL_LASTEVENT,
              "the dropped events are the three ranges around the two that are read");

}  // namespace

CEvents::CEvents() : mouseX(0), mouseY(0), quit(false) {}

void CEvents::Delay(Uint32 ms) { sdl.Delay(ms); }

bool CEvents::IsQuit() const { return quit; }

void CEvents::Poll()
{
    // SDL pumps inside SDL_PollEvent only once the events of its last pump
    // have all been taken: pumping here first keeps the window manager's
    // pings and SIGTERM from waiting behind a backlog.
    Pump();
    SDL_Event event;
    SDL_Event next;
    if (sdl.PollEvent(&event) == 0)
        return;

    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_MOUSEMOTION:
        // PollEvent's own pump may have let in more of the run: collapsed, it
        // is one more event at the head, where the run ends. Peeking does not
        // pump, so the run ends with what is queued now.
        CollapseMotion();
        if (sdl.PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_MOUSEMOTION)
            sdl.PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        break;
    default:
        break;  // PollEvent's own pump may have let in one more to drop
    }
}

void CEvents::Pump()
{
    sdl.PumpEvents();
    DropUnread();
    CollapseMotion();
}

void CEvents::DropUnread()
{
    // Flushed, not ignored with SDL_EventState or filtered: SDL's own event
    // watchers, the renderer's among them, must still see every window event
    // as it comes.
    sdl.FlushEvents(SDL_FIRSTEVENT, quitType - 1);
    sdl.FlushEvents(quitType + 1, motionType - 1);
    sdl.FlushEvents(motionType + 1, SDL_LASTEVENT);
}

void CEvents::CollapseMotion()
{
    // Each run of motion becomes its last event: once round the queue, taking
    // the events from the head a batch at a time and putting back at the tail
    // each one that is not followed by more motion. Quit requests keep their
    // places among them.
    int left = sdl.PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event batch[64];
    SDL_Event next;
    while (left > 0) {
        const int got = sdl.PeepEvents(batch, left < 64 ? left : 64, SDL_GETEVENT, SDL_FIRSTEVENT,
                                       SDL_LASTEVENT);
        if (got <= 0)
            return;
        left -= got;
        const bool motionAfterBatch =
            left > 0 &&
            sdl.PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_MOUSEMOTION;
        int kept = 0;
        for (int i = 0; i < got; ++i) {
            const bool motionNext =
                i + 1 < got ? batch[i + 1].type == SDL_MOUSEMOTION : motionAfterBatch;
            if (batch[i].type != SDL_MOUSEMOTION || !motionNext)
                batch[kept++] = batch[i];
        }
        // A queue that refuses them back (full, or out of memory) would lose
        // a quit request among them: it is taken here instead.
        if (sdl.PeepEvents(batch, kept, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != kept)
            for (int i = 0; i < kept; ++i)
                quit = quit || batch[i].type == SDL_QUIT;
    }
}

void CEvents::StartTimer() { startCounter = sdl.GetPerformanceCounter(); }

float CEvents::ElapsedMs()
{
    const Uint64 counts = sdl.GetPerformanceCounter() - startCounter;
    // The count goes through float on purpose; times 1000 is then exact in double.
    const double countsTimesThousand = static_cast<double>(static_cast<float>(counts)) * 1000.0;
    const double frequency = static_cast<double>(sdl.GetPerformanceFrequency());
    return static_cast<float>(countsTimesThousand / frequency);
}
