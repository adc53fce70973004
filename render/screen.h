// CScreen owns the window, the renderer, one texture the size of the window and
// the pixel block in main memory. Drawing writes colours into the block;
// Present uploads the whole block and shows it. There is one, the global screen.
#pragma once

#include "render/color.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

class CScreen {
public:
    // Only pixels is set: the global screen's other fields start at zero anyway.
    // There is no destructor; Close is the one place that releases anything.
    CScreen();

    void Init(const char* title, int w, int h);
    void CreateBuffer();
    void Clear(CColor c);
    // Shows the whole block. On an output of the block's size it is copied
    // over the whole of it; on any other (a window resized, or on a scaled
    // screen, the window's device pixels) it is scaled by a whole number.
    void Present();
    // Where Present puts the block on an output of this size: the largest
    // whole-number scale that fits (1 when none does), centred.
    SDL_Rect Placement(int outputWidth, int outputHeight) const;
    void Close();  // once only: the fields keep their old values

    int Index(int x, int y) const { return x + y * width; }
    void SetPixel(int x, int y, CColor c) { pixels[Index(x, y)] = c; }
    CColor GetPixel(int x, int y) const { return pixels[Index(x, y)]; }

    // Sets the pixels of the line from (x0, y0) to (x1, y1), both ends
    // included, except that a line whose ends are the same pixel sets
    // nothing. Nothing is clipped: both endpoints must lie inside the block.
    void DrawLine(int x0, int y0, int x1, int y1, CColor c);

    int width;
    int height;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    CColor* pixels;  // width x height, rows from the top; null until CreateBuffer
};

extern CScreen screen;
