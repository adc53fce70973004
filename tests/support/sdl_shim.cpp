// An SDL shim, loaded into the real trevane2 with LD_PRELOAD. It forwards
// every call it takes to the real SDL, and it does three things the tests
// need that nothing real can do. The variables are read here, never by the
// program.
//
// TREVANE_FAIL=SDL_UpdateTexture:N makes the N-th call of that one function
// fail the way SDL fails: it sets the error text to "injected failure of
// SDL_UpdateTexture, call N" and returns SDL's failure value.
//
// TREVANE_HOLD=FUNCTION:N:FILE stops the N-th call of FUNCTION (SDL_PumpEvents
// or SDL_RenderPresent, the two functions it can hold) after the program's own
// code before it and before SDL, writes "hold FUNCTION N" to the trace, and
// lets the call go on once FILE exists: a test changes the world in between.
//
// TREVANE_TRACE=FILE appends one line per call that matters for the order of
// a run: "SECONDS FUNCTION [ARGUMENTS...]", SECONDS on CLOCK_MONOTONIC (the
// clock of std::chrono::steady_clock). What each function writes:
//   SDL_Init FLAGS, written before SDL's own runs, so that a start-up that
//   waits in it for ever is seen to have got there
//   SDL_CreateWindow W / SDL_CreateRenderer R / SDL_CreateTexture T  the handle
//   SDL_UpdateTexture T PIXELS      SDL_RenderPresent R     SDL_Delay MS
//   SDL_PumpEvents                  SDL_PollEvent [TYPE]    (no TYPE: empty)
//   SDL_PeepEvents peek|get|add RESULT [TYPE of the first event]
//   SDL_DestroyTexture T   SDL_DestroyRenderer R   SDL_DestroyWindow W
//   SDL_Quit               delete[] PIXELS
// Handles and pointers are written as %p, event types as 0x%x. operator
// delete[] is written only for a block that was handed to SDL_UpdateTexture,
// and only where the shim's operator delete[] is the one in force: with
// AddressSanitizer's runtime loaded first, its own comes first, and the trace
// says so in a first line "# delete[] not traced".
// SDL's calls to itself never pass through here, only the program's.
// The failures are made in sdl_shim_failure.cpp, the hold in sdl_shim_hold.cpp,
// the trace written in sdl_shim_trace.cpp, and delete[] taken over in
// sdl_shim_delete.cpp.
#include "tests/support/sdl_shim.h"

#include <SDL.h>

namespace {

const char* ActionName(SDL_eventaction action)
{
    switch (action) {
    case SDL_ADDEVENT:
        return "add";
    case SDL_PEEKEVENT:
        return "peek";
    case SDL_GETEVENT:
        return "get";
    }
    return "?";
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags)
{
    static const auto real = shim::Real<decltype(&SDL_Init)>("SDL_Init");
    shim::Trace("SDL_Init 0x%x", flags);
    return real(flags);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_CreateWindow)>("SDL_CreateWindow");
    if (shim::FailThisCall("SDL_CreateWindow", calls))
        return nullptr;
    SDL_Window* window = real(title, x, y, w, h, flags);
    shim::Trace("SDL_CreateWindow %p", static_cast<void*>(window));
    return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    static const auto real = shim::Real<decltype(&SDL_CreateRenderer)>("SDL_CreateRenderer");
    static long calls = 0;
    if (shim::FailThisCall("SDL_CreateRenderer", calls))
        return nullptr;
    SDL_Renderer* renderer = real(window, index, flags);
    shim::Trace("SDL_CreateRenderer %p", static_cast<void*>(renderer));
    return renderer;
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_CreateTexture)>("SDL_CreateTexture");
    if (shim::FailThisCall("SDL_CreateTexture", calls))
        return nullptr;
    SDL_Texture* texture = real(renderer, format, access, w, h);
    shim::Trace("SDL_CreateTexture %p", static_cast<void*>(texture));
    return texture;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_UpdateTexture)>("SDL_UpdateTexture");
    shim::NoteBlock(pixels);
    shim::Trace("SDL_UpdateTexture %p %p", static_cast<void*>(texture), pixels);
    if (shim::FailThisCall("SDL_UpdateTexture", calls))
        return -1;
    return real(texture, rect, pixels, pitch);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_RenderCopy)>("SDL_RenderCopy");
    if (shim::FailThisCall("SDL_RenderCopy", calls))
        return -1;
    return real(renderer, texture, source, destination);
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_RenderPresent)>("SDL_RenderPresent");
    shim::HoldThisCall("SDL_RenderPresent", calls);
    real(renderer);
    shim::Trace("SDL_RenderPresent %p", static_cast<void*>(renderer));
}

void SDL_Delay(Uint32 ms)
{
    static const auto real = shim::Real<decltype(&SDL_Delay)>("SDL_Delay");
    shim::Trace("SDL_Delay %u", ms);
    real(ms);
}

void SDL_PumpEvents(void)
{
    static long calls = 0;
    static const auto real = shim::Real<decltype(&SDL_PumpEvents)>("SDL_PumpEvents");
    shim::HoldThisCall("SDL_PumpEvents", calls);
    real();
    shim::Trace("SDL_PumpEvents");
}

int SDL_PollEvent(SDL_Event* event)
{
    static const auto real = shim::Real<decltype(&SDL_PollEvent)>("SDL_PollEvent");
    const int result = real(event);
    if (result == 1 && event != nullptr)
        shim::Trace("SDL_PollEvent 0x%x", event->type);
    else
        shim::Trace("SDL_PollEvent");
    return result;
}

int SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType)
{
    static const auto real = shim::Real<decltype(&SDL_PeepEvents)>("SDL_PeepEvents");
    const int result = real(events, count, action, minType, maxType);
    if (result > 0 && events != nullptr)
        shim::Trace("SDL_PeepEvents %s %d 0x%x", ActionName(action), result, events[0].type);
    else
        shim::Trace("SDL_PeepEvents %s %d", ActionName(action), result);
    return result;
}

void SDL_DestroyTexture(SDL_Texture* texture)
{
    static const auto real = shim::Real<decltype(&SDL_DestroyTexture)>("SDL_DestroyTexture");
    shim::Trace("SDL_DestroyTexture %p", static_cast<void*>(texture));
    real(texture);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer)
{
    static const auto real = shim::Real<decltype(&SDL_DestroyRenderer)>("SDL_DestroyRenderer");
    shim::Trace("SDL_DestroyRenderer %p", static_cast<void*>(renderer));
    real(renderer);
}

void SDL_DestroyWindow(SDL_Window* window)
{
    static const auto real = shim::Real<decltype(&SDL_DestroyWindow)>("SDL_DestroyWindow");
    shim::Trace("SDL_DestroyWindow %p", static_cast<void*>(window));
    real(window);
}

void SDL_Quit(void)
{
    static const auto real = shim::Real<decltype(&SDL_Quit)>("SDL_Quit");
    shim::Trace("SDL_Quit");
    real();
}
}
