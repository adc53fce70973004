// SDL 2.26 falls back on its offscreen video driver when no display answers;
// the dummy driver is never picked unasked, but it shows nothing either. A
// window there is seen by no one, so CSDL::Init refuses such a fallback as a
// failure. Asked for by SDL_VIDEODRIVER (or its hint), both still run.
#pragma once

#include <SDL.h>

// SDL before 2.0.22 names no hint for the video driver; SDL_GetHint still
// reads the variable SDL_VIDEODRIVER that the hint stands for, and those
// releases choose their driver by that variable alone.
#ifndef SDL_HINT_VIDEODRIVER
#define SDL_HINT_VIDEODRIVER "SDL_VIDEODRIVER"
#endif

// After SDL_Init: whether SDL chose offscreen or dummy without being asked to.
bool FellBackOnNoDisplay();
