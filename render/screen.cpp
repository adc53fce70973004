#include "render/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl_access.h"

CScreen screen;

CScreen::CScreen() : pixels(nullptr) {}

void CScreen::Init(const char* title, int w, int h)
{
    sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    width = w;
    height = h;
    // Hidden until the renderer exists: SDL's OpenGL renderer replaces a
    // window that was not made for OpenGL with one that is, and a window
    // shown at once would be mapped, destroyed and mapped again. Shown only
    // then, no window is ever shown when the renderer cannot be made.
    // On a scaled Wayland output the window keeps its size in the desktop's
    // units and draws on that many times as many device pixels, which
    // Present fills at a whole scale, instead of being enlarged, blurred, by
    // the compositor. X11 has no such scale: nothing changes there.
#ifdef __EMSCRIPTEN__
    // In a browser the canvas keeps the block's size: the page enlarges it by
    // a whole number of device pixels a pixel itself, which a canvas SDL made
    // the device pixel ratio times as large would blur at every ratio that is
    // not whole.
    const Uint32 scaled = 0;
#else
    const Uint32 scaled = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window = sdl.CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_HIDDEN | scaled);
    sdl.SetWindowIcon(window);
    renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    sdl.ShowWindow(window);
}

void CScreen::CreateBuffer()
{
    // The block's bytes are B, G, R, A in memory. SDL_PIXELFORMAT_BGRA32 names
    // those bytes: it is SDL_PIXELFORMAT_ARGB8888 on a little-endian processor
    // and SDL_PIXELFORMAT_BGRA8888 on a big-endian one, so the upload never
    // converts and never swaps the channels.
    texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC, width,
                                height);
    const int count = width * height;
    pixels = new CColor[static_cast<size_t>(count)];
    // The block starts as transparent black (word 0), not as CColor's opaque default.
    std::memset(static_cast<void*>(pixels), 0, static_cast<size_t>(count) * sizeof(CColor));
}

void CScreen::Clear(CColor c)
{
    if (pixels == nullptr) {
        sdl.SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        sdl.RenderClear(renderer);
        return;
    }
    const int count = width * height;
    for (int i = 0; i < count; ++i)
        pixels[i] = c;
}

void CScreen::Present()
{
    if (pixels != nullptr) {
        sdl.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
        int outputWidth = width;
        int outputHeight = height;
        if (sdl.GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 ||
            (outputWidth == width && outputHeight == height)) {
            // The target is never cleared: each frame is the whole texture over the last one.
            sdl.RenderCopy(renderer, texture, nullptr, nullptr);
        } else {
            // A window manager or compositor gave the window another size, or
            // a scaled output more pixels: the block keeps its pixels whole,
            // at the largest whole-number scale that fits (at least 1),
            // centred on black.
            const SDL_Rect placed = Placement(outputWidth, outputHeight);
            sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
            sdl.RenderClear(renderer);
            sdl.RenderCopy(renderer, texture, nullptr, &placed);
        }
    }
    sdl.RenderPresent(renderer);
}

SDL_Rect CScreen::Placement(int outputWidth, int outputHeight) const
{
    const int scale = std::max(1, std::min(outputWidth / width, outputHeight / height));
    const int placedWidth = width * scale;
    const int placedHeight = height * scale;
    return SDL_Rect{(outputWidth - placedWidth) / 2, (outputHeight - placedHeight) / 2, placedWidth,
                    placedHeight};
}

void CScreen::Close()
{
    if (pixels != nullptr) {
        delete[] pixels;
        sdl.DestroyTexture(texture);
    }
    sdl.DestroyRenderer(renderer);
    sdl.DestroyWindow(window);
    sdl.Quit();
}
