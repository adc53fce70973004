// CEvents is the program's event pump: it takes SDL's events one at a time
// (a run of mouse motion counts as one), remembers whether the user asked to
// quit and where the mouse last was, lets the window system's events in
// without taking any that it reads, keeps nothing queued that it would only
// drop, and supplies the pause between frames and a millisecond timer.
#pragma once

#include <SDL_stdinc.h>

class CEvents {
public:
    // startCounter is left alone: the global instance gets 0 from static
    // zero-initialisation, so ElapsedMs before StartTimer measures from 0.
    CEvents();

    void Delay(Uint32 ms);
    bool IsQuit() const;
    // Pumps, then takes at most one event, except that a run of mouse motion
    // at the head of the queue is taken whole (CollapseMotion makes it one):
    // only where it ends is kept, and a close request behind it waits one
    // call, not one per motion.
    void Poll();
    // Moves the window system's events into SDL's queue and answers what
    // needs an answer at once (a window manager's ping); takes no event the
    // program reads, but for a quit request that SDL's queue refuses to take
    // back, which sets quit instead of being lost. What it would only drop
    // goes at once, and each run of motion shrinks to its last event, so that
    // the queue stays a few events long however busy the pointer and the
    // keyboard are: a close request or SIGTERM always finds room.
    void Pump();
    void StartTimer();
    float ElapsedMs();

    Sint32 mouseX;
    Sint32 mouseY;
    bool quit;  // once set by a quit request, never cleared
    Uint64 startCounter;

private:
    void DropUnread();
    // Makes each run of motion in SDL's queue its last event; the one place
    // where runs are collapsed, for Pump and Poll alike.
    void CollapseMotion();
};

extern CEvents events;
