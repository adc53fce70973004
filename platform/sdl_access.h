// CSDL is the program's one gateway to SDL. Each method forwards to the SDL
// function of the same name, but for SetWindowIcon, which first builds the
// icon's surface from program_icon's data; the checked ones turn a failure
// into the fatal report line and exit(1), so no caller ever looks at an error
// code. What one SDL release, window system or browser needs on top lives in
// a file of its own, named after it: program_name, no_display_fallback,
// renderer_choice, wayland_watch, gdk_lost_display, quit_signals,
// broken_pipes, browser_pace and program_icon.
#pragma once

#include <SDL.h>

class CSDL {
public:
    // Checked: a failure ends the process with "Error in <name> : <SDL text>".
    // Init first catches SIGTERM and SIGINT itself (quit_signals.h): until the
    // first present they end the process. It names the program to the window
    // system as its desktop entry does (program_name.h), and also fails when
    // SDL fell back on a video driver that shows nothing
    // (no_display_fallback.h).
    int Init(Uint32 flags);
    SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
    // Also fails on a software renderer that nobody asked for
    // (renderer_choice.h).
    SDL_Renderer* CreateRenderer(SDL_Window* window, int index, Uint32 flags);
    int SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    int RenderClear(SDL_Renderer* renderer);
    SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    int UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    int RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination);

    // Checked for one failure alone, a lost display connection, which SDL
    // would turn into a plain quit request (wayland_watch.h,
    // gdk_lost_display.h): before and after the pump, and before the present.
    // PollEvent pumps the window system's events first.
    int PollEvent(SDL_Event* event);
    // Also queues the quit request of a SIGTERM or SIGINT that came since the
    // last pump, as SDL's pump would.
    void PumpEvents();
    // In a browser without the yield to the page that SDL adds after it
    // (browser_pace.h): the pause after each present gives the page its turn.
    void RenderPresent(SDL_Renderer* renderer);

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
    Uint64 GetPerformanceCounter();
    Uint64 GetPerformanceFrequency();

    // Writes the report line to standard output and exits with status 1,
    // also when standard output is a pipe that nobody reads any more.
    // Nothing is released first: the process is ending anyway.
    [[noreturn]] void Error(const char* where);
};

extern CSDL sdl;
