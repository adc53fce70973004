// CEvents is the program's event pump: it takes SDL's events one at a time,
// remembers whether the user asked to quit and where the mouse last was, and
// supplies the pause between frames and a millisecond timer.
#pragma once

#include <SDL_stdinc.h>

class CEvents {
public:
    // startCounter is left alone: the global instance gets 0 from static
    // zero-initialisation, so ElapsedMs before StartTimer measures from 0.
    CEvents();

    void Delay(Uint32 ms);
    bool IsQuit() const;
    void Poll();  // takes at most one event per call
    void StartTimer();
    float ElapsedMs();

    Sint32 mouseX;
    Sint32 mouseY;
    bool quit;  // once set by a quit request, never cleared
    Uint64 startCounter;
};

extern CEvents events;
