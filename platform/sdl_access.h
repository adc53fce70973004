// CSDL is the program's one gateway to SDL. Each method forwards to the SDL
// function of the same name; the checked ones turn a failure into the fatal
// report line and exit(1), so no caller ever looks at an error code.
#pragma once

#include <SDL.h>

// SDL before 2.0.22 names no hint for the video driver; SDL_GetHint still
// reads the variable SDL_VIDEODRIVER that the hint stands for, and those
// releases choose their driver by that variable alone.
#ifndef SDL_HINT_VIDEODRIVER
#define SDL_HINT_VIDEODRIVER "SDL_VIDEODRIVER"
#endif

class CSDL {
public:
    // Checked: a failure ends the process with "Error in <name> : <SDL text>".
    // Init first names the program to the window system as its desktop
    // entry does (see NameTheProgram in the source). Init also fails when SDL
    // found no display and fell back on its offscreen or dummy video driver
    // that nobody asked for: a window there is seen by no one. Asked for by
    // SDL_VIDEODRIVER (or its hint), both still run.
    // SIGTERM and SIGINT are caught first, by the program rather than SDL
    // (quit_signals.h): until the first present they end the process.
    int Init(Uint32 flags);
    SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
    SDL_Renderer* CreateRenderer(SDL_Window* window, int index, Uint32 flags);
    int SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    int RenderClear(SDL_Renderer* renderer);
    SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    int UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    int RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination);
    // Pumps the window system's events first. Checked in one case only: a
    // lost Wayland display connection, before and after the pump, which SDL
    // would turn into a plain quit request (see also PumpEvents and
    // RenderPresent below).
    int PollEvent(SDL_Event* event);

    // Unchecked: SDL gives these no way to report a failure that matters here.
    // Gives the window the program's own icon (program_icon.h); a window
    // system without window icons does without.
    void SetWindowIcon(SDL_Window* window);
    // Shows a window made with SDL_WINDOW_HIDDEN; SDL says nothing of a failure.
    void ShowWindow(SDL_Window* window);
    void DestroyWindow(SDL_Window* window);
    void DestroyRenderer(SDL_Renderer* renderer);
    void DestroyTexture(SDL_Texture* texture);
    void Quit();
    void Delay(Uint32 ms);
    int PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType);  // reads the queue as it is, without pumping
    void FlushEvents(Uint32 minType, Uint32 maxType);
    // 0 when SDL could tell the size of what the renderer draws on.
    int GetRendererOutputSize(SDL_Renderer* renderer, int* width, int* height);
    // These two are checked for a lost Wayland display alone: PumpEvents
    // before and after the pump, RenderPresent before the present.
    // PumpEvents also queues the quit request of a SIGTERM or SIGINT that
    // came since the last pump, as SDL's pump would.
    void PumpEvents();
    // In a browser without the yield to the page that SDL adds after it: the
    // pause after each present gives the page its turn.
    void RenderPresent(SDL_Renderer* renderer);
    Uint64 GetPerformanceCounter();
    Uint64 GetPerformanceFrequency();

    // Writes the report line to standard output and exits with status 1,
    // also when standard output is a pipe that nobody reads any more.
    // Nothing is released first: the process is ending anyway.
    [[noreturn]] void Error(const char* where);
};

extern CSDL sdl;
