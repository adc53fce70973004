// An SDL shim, loaded into the real trevane2 with LD_PRELOAD. It forwards
// every call it takes to the real SDL, and it does three things the tests
// need that nothing real can do. The variables are read here, never by the
// program.
//
// TREVANE_FAIL=SDL_UpdateTexture:N makes the N-th call of that one function
// fail the way SDL fails: it sets the error text to "injected failure of
// SDL_UpdateTexture, call N" and returns SDL's failure value. For
// SDL_PeepEvents only the calls that put back a quit request count (an
// SDL_ADDEVENT with an SDL_QUIT among its events), as a full queue refuses
// them; the failed call is traced as "SDL_PeepEvents add -1 0x100".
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
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>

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

// TREVANE_SHUT_X_WRITES=1, with a hold of SDL_RenderPresent: once the hold
// is over, before SDL's present, the sending half of the program's X
// connections is shut, so that Xlib's next write fails with EPIPE (raising
// SIGPIPE) while its reads still find nothing amiss. That is what a write
// meets when the X server closes the connection just after Xlib has looked
// for something to read, and before it writes; a server stopped with SIGSTOP
// meanwhile does not close the connection first.
// The connections to an X server: sockets whose peer is one of the server's
// (/tmp/.X11-unix/XN, or the abstract name of the same path).
bool IsXConnection(int fd)
{
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) + 1)
        return false;
    const char* path = peer.sun_path[0] == '\0' ? peer.sun_path + 1 : peer.sun_path;
    const char prefix[] = "/tmp/.X11-unix/X";
    return std::strncmp(path, prefix, sizeof prefix - 1) == 0;
}

void ShutXWritesIfAsked()
{
    const char* asked = std::getenv("TREVANE_SHUT_X_WRITES");
    if (asked == nullptr || std::strcmp(asked, "1") != 0)
        return;
    int shut = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(folder)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd != dirfd(folder) && IsXConnection(fd))
                shut += shutdown(fd, SHUT_WR) == 0;
        }
        closedir(folder);
    }
    if (shut == 0) {
        (void)std::fprintf(stderr, "trevane sdl shim: found no X connection to shut\n");
        std::abort();
    }
    shim::Trace("shut X writes %d", shut);
}

bool AddsAQuit(const SDL_Event* events, int count)
{
    for (int i = 0; events != nullptr && i < count; ++i)
        if (events[i].type == SDL_QUIT)
            return true;
    return false;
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
    if (shim::HoldThisCall("SDL_RenderPresent", calls))
        ShutXWritesIfAsked();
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
    static long quitAdds = 0;
    static const auto real = shim::Real<decltype(&SDL_PeepEvents)>("SDL_PeepEvents");
    if (action == SDL_ADDEVENT && AddsAQuit(events, count) &&
        shim::FailThisCall("SDL_PeepEvents", quitAdds)) {
        shim::Trace("SDL_PeepEvents add -1 0x%x", static_cast<unsigned>(SDL_QUIT));
        return -1;
    }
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

shim::CCallAt shim::ReadCallAt(const char* variable, bool withRest)
{
    CCallAt parsed;
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return parsed;
    const char* colon = std::strchr(text, ':');
    char* end = nullptr;
    parsed.call = colon == nullptr ? 0 : std::strtol(colon + 1, &end, 10);
    const bool formed = colon != nullptr && colon != text && parsed.call >= 1 &&
                        (withRest ? *end == ':' && end[1] != '\0' : *end == '\0');
    if (!formed) {
        (void)std::fprintf(stderr, "trevane sdl shim: %s must be FUNCTION:CALL%s, not %s\n",
                           variable, withRest ? ":FILE" : "", text);
        std::abort();
    }
    parsed.function.assign(text, colon);
    if (withRest)
        parsed.rest = end + 1;
    return parsed;
}

bool shim::IsTheCall(const CCallAt& at, const char* function, long& calls)
{
    ++calls;
    return at.function == function && at.call == calls;
}
