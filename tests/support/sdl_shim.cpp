// An SDL shim, loaded into the real trevane2 with LD_PRELOAD. It forwards
// every call it takes to the real SDL, and it does two things the tests need
// that nothing real can do. The variables are read here, never by the program.
//
// TREVANE_FAIL=SDL_UpdateTexture:N makes the N-th call of that one function
// fail the way SDL fails: it sets the error text to "injected failure of
// SDL_UpdateTexture, call N" and returns SDL's failure value.
//
// TREVANE_TRACE=FILE appends one line per call that matters for the order of
// a run: "SECONDS FUNCTION [ARGUMENTS...]", SECONDS on CLOCK_MONOTONIC (the
// clock of std::chrono::steady_clock). What each function writes:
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
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

struct CInjection {
    std::string function;  // empty: fail nothing
    long call = 0;
};

const CInjection& Injection()
{
    static const CInjection injection = [] {
        CInjection parsed;
        const char* text = std::getenv("TREVANE_FAIL");
        if (text == nullptr || *text == '\0')
            return parsed;
        const char* colon = std::strchr(text, ':');
        char* end = nullptr;
        parsed.call = colon == nullptr ? 0 : std::strtol(colon + 1, &end, 10);
        if (colon == nullptr || parsed.call < 1 || *end != '\0') {
            (void)std::fprintf(
                stderr, "trevane sdl shim: TREVANE_FAIL must be FUNCTION:CALL, not %s\n", text);
            std::abort();
        }
        parsed.function.assign(text, colon);
        const char* known[] = {"SDL_CreateWindow", "SDL_CreateTexture", "SDL_UpdateTexture",
                               "SDL_RenderCopy"};
        bool isKnown = false;
        for (const char* name : known)
            isKnown = isKnown || parsed.function == name;
        if (!isKnown) {
            (void)std::fprintf(stderr, "trevane sdl shim: cannot fail %s\n",
                               parsed.function.c_str());
            std::abort();
        }
        return parsed;
    }();
    return injection;
}

// Counts the calls of one function; true on the call that must fail, after
// setting SDL's error text for it.
bool FailThisCall(const char* function, long& calls)
{
    ++calls;
    const CInjection& injection = Injection();
    if (injection.function != function || injection.call != calls)
        return false;
    SDL_SetError("injected failure of %s, call %ld", function, calls);
    return true;
}

template <typename Function> Function Real(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        (void)std::fprintf(stderr, "trevane sdl shim: no real %s: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// The block last handed to SDL_UpdateTexture: the one delete[] worth a line.
std::atomic<const void*> tracedBlock{nullptr};

void WriteLine(int fd, const char* text, int length)
{
    if (length > 0)
        (void)!write(fd, text, static_cast<size_t>(length));
}

bool DeleteIsOurs();

// The trace file, opened on the first line; -1 when there is no trace.
int TraceFd()
{
    static const int fd = [] {
        const char* path = std::getenv("TREVANE_TRACE");
        if (path == nullptr || *path == '\0')
            return -1;
        const int opened = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (opened < 0) {
            (void)std::fprintf(stderr, "trevane sdl shim: cannot open %s\n", path);
            std::abort();
        }
        if (!DeleteIsOurs()) {
            const char note[] = "# delete[] not traced\n";
            WriteLine(opened, note, static_cast<int>(sizeof note - 1));
        }
        return opened;
    }();
    return fd;
}

// One line, written with one write(): lines from two threads never mix.
void Trace(const char* format, ...)
{
    const int fd = TraceFd();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[256];
    int length = std::snprintf(line, sizeof line, "%lld.%06ld ", static_cast<long long>(now.tv_sec),
                               now.tv_nsec / 1000);
    va_list arguments;
    va_start(arguments, format);
    // Room is kept for the newline; a longer entry is cut, never written past the line.
    const int room = static_cast<int>(sizeof line) - length - 1;
    // clang-tidy 14's va_list checker does not see the va_start above.
    const int written =
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
        std::vsnprintf(line + length, static_cast<size_t>(room) + 1, format, arguments);
    va_end(arguments);
    length += std::min(std::max(written, 0), room);
    line[length++] = '\n';
    WriteLine(fd, line, length);
}

void TraceDelete(void* pointer)
{
    if (pointer != nullptr && pointer == tracedBlock.load())
        Trace("delete[] %p", pointer);
}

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

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_CreateWindow)>("SDL_CreateWindow");
    if (FailThisCall("SDL_CreateWindow", calls))
        return nullptr;
    SDL_Window* window = real(title, x, y, w, h, flags);
    Trace("SDL_CreateWindow %p", static_cast<void*>(window));
    return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    static const auto real = Real<decltype(&SDL_CreateRenderer)>("SDL_CreateRenderer");
    SDL_Renderer* renderer = real(window, index, flags);
    Trace("SDL_CreateRenderer %p", static_cast<void*>(renderer));
    return renderer;
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_CreateTexture)>("SDL_CreateTexture");
    if (FailThisCall("SDL_CreateTexture", calls))
        return nullptr;
    SDL_Texture* texture = real(renderer, format, access, w, h);
    Trace("SDL_CreateTexture %p", static_cast<void*>(texture));
    return texture;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_UpdateTexture)>("SDL_UpdateTexture");
    tracedBlock.store(pixels);
    Trace("SDL_UpdateTexture %p %p", static_cast<void*>(texture), pixels);
    if (FailThisCall("SDL_UpdateTexture", calls))
        return -1;
    return real(texture, rect, pixels, pitch);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_RenderCopy)>("SDL_RenderCopy");
    if (FailThisCall("SDL_RenderCopy", calls))
        return -1;
    return real(renderer, texture, source, destination);
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static const auto real = Real<decltype(&SDL_RenderPresent)>("SDL_RenderPresent");
    real(renderer);
    Trace("SDL_RenderPresent %p", static_cast<void*>(renderer));
}

void SDL_Delay(Uint32 ms)
{
    static const auto real = Real<decltype(&SDL_Delay)>("SDL_Delay");
    Trace("SDL_Delay %u", ms);
    real(ms);
}

void SDL_PumpEvents(void)
{
    static const auto real = Real<decltype(&SDL_PumpEvents)>("SDL_PumpEvents");
    real();
    Trace("SDL_PumpEvents");
}

int SDL_PollEvent(SDL_Event* event)
{
    static const auto real = Real<decltype(&SDL_PollEvent)>("SDL_PollEvent");
    const int result = real(event);
    if (result == 1 && event != nullptr)
        Trace("SDL_PollEvent 0x%x", event->type);
    else
        Trace("SDL_PollEvent");
    return result;
}

int SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType)
{
    static const auto real = Real<decltype(&SDL_PeepEvents)>("SDL_PeepEvents");
    const int result = real(events, count, action, minType, maxType);
    if (result > 0 && events != nullptr)
        Trace("SDL_PeepEvents %s %d 0x%x", ActionName(action), result, events[0].type);
    else
        Trace("SDL_PeepEvents %s %d", ActionName(action), result);
    return result;
}

void SDL_DestroyTexture(SDL_Texture* texture)
{
    static const auto real = Real<decltype(&SDL_DestroyTexture)>("SDL_DestroyTexture");
    Trace("SDL_DestroyTexture %p", static_cast<void*>(texture));
    real(texture);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer)
{
    static const auto real = Real<decltype(&SDL_DestroyRenderer)>("SDL_DestroyRenderer");
    Trace("SDL_DestroyRenderer %p", static_cast<void*>(renderer));
    real(renderer);
}

void SDL_DestroyWindow(SDL_Window* window)
{
    static const auto real = Real<decltype(&SDL_DestroyWindow)>("SDL_DestroyWindow");
    Trace("SDL_DestroyWindow %p", static_cast<void*>(window));
    real(window);
}

void SDL_Quit(void)
{
    static const auto real = Real<decltype(&SDL_Quit)>("SDL_Quit");
    Trace("SDL_Quit");
    real();
}
}

// The program's delete[] of its pixel block. Sized and unsized both end here.
using CArrayDelete = void (*)(void*);

namespace {

CArrayDelete RealArrayDelete()
{
    static const auto real = Real<CArrayDelete>("_ZdaPv");
    return real;
}

}  // namespace

void operator delete[](void* pointer) noexcept
{
    TraceDelete(pointer);
    RealArrayDelete()(pointer);
}

void operator delete[](void* pointer, std::size_t /*size*/) noexcept
{
    TraceDelete(pointer);
    RealArrayDelete()(pointer);
}

namespace {

// Whether the process's operator delete[] is the one above: whether the
// library that defines it is the one this function lives in.
bool DeleteIsOurs()
{
    Dl_info inForce{};
    Dl_info here{};
    return dladdr(dlsym(RTLD_DEFAULT, "_ZdaPv"), &inForce) != 0 &&
           dladdr(reinterpret_cast<void*>(&DeleteIsOurs), &here) != 0 &&
           inForce.dli_fbase == here.dli_fbase;
}

}  // namespace
