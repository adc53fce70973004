// The renderer the program takes. Asked for an accelerated renderer, SDL 2
// gives one or none; sdl2-compat (seen with 2.32.54 over SDL3 3.2) falls back
// on SDL3's software renderer instead, on the dummy video driver for one,
// which SDL 2 would have refused. CSDL::CreateRenderer refuses it in SDL 2's
// words, so that every SDL ends the same run the same way. Asked for by name
// with SDL_RENDER_DRIVER (or its hint), every SDL gives the software renderer,
// and it runs.
#pragma once

#include <SDL.h>

// Whether renderer, made by SDL_CreateRenderer with these flags, is the
// software renderer that nobody asked for; if so, SDL's error text is set to
// what SDL 2 says when it has no renderer to give.
bool RefuseUnaskedSoftwareRenderer(SDL_Renderer* renderer, Uint32 flags);
