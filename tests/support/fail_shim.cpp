// A failure-injection shim, loaded into the real trevane2 with LD_PRELOAD for
// the failures that nothing real can cause. TREVANE_FAIL=SDL_UpdateTexture:N
// makes the N-th call of that one function fail the way SDL fails: it sets
// the error text to "injected failure of SDL_UpdateTexture, call N" and
// returns SDL's failure value. Every other call goes on to the real SDL.
// The variable is read here, never by the program.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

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
                stderr, "trevane fail shim: TREVANE_FAIL must be FUNCTION:CALL, not %s\n", text);
            std::abort();
        }
        parsed.function.assign(text, colon);
        const char* known[] = {"SDL_CreateWindow", "SDL_CreateTexture", "SDL_UpdateTexture",
                               "SDL_RenderCopy"};
        bool isKnown = false;
        for (const char* name : known)
            isKnown = isKnown || parsed.function == name;
        if (!isKnown) {
            (void)std::fprintf(stderr, "trevane fail shim: cannot fail %s\n",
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
        (void)std::fprintf(stderr, "trevane fail shim: no real %s: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_CreateWindow)>("SDL_CreateWindow");
    if (FailThisCall("SDL_CreateWindow", calls))
        return nullptr;
    return real(title, x, y, w, h, flags);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_CreateTexture)>("SDL_CreateTexture");
    if (FailThisCall("SDL_CreateTexture", calls))
        return nullptr;
    return real(renderer, format, access, w, h);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    static long calls = 0;
    static const auto real = Real<decltype(&SDL_UpdateTexture)>("SDL_UpdateTexture");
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
}
