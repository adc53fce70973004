// The watch on the Wayland display connection. SDL's Wayland driver turns a
// compositor that has gone away into an ordinary quit request and sets no
// error text; SDL 2.32 and SDL3 crash in Mesa when they present on the dead
// connection; and SDL3 3.4 spins for ever in libdecor's dispatch inside
// SDL_PumpEvents once libwayland has read the end of the connection there.
// So CSDL asks before SDL does: before each pump and each present, and after
// each pump, and reports a lost connection as a failure. Without SDL's
// Wayland driver, or on another driver, nothing is watched.
#pragma once

struct SDL_Window;

// When the window is made: notes its connection, if it is on Wayland. Under
// sdl2-compat the program's one window is not window 1, so it is the window
// that SDL_CreateWindow returned that is asked.
void WatchWaylandDisplay(SDL_Window* window);
// When the window is destroyed: nothing is watched any more.
void ForgetWaylandDisplay();
// The watched connection's error (an errno value), or 0.
int LostWaylandDisplayError();
