// On a scaled Windows display (125 %, 150 %, 200 %: 120, 144, 192 DPI), a
// program that does not declare itself DPI-aware is drawn at 96 DPI and
// stretched by Windows to the display's scale, which smooths the curve's
// pixels. trevane2.exe declares itself aware in its manifest
// (app/trevane2.exe.manifest), and SDL's Windows DPI scaling (SDL 2.24 and
// later) then gives the window the desktop's size in device pixels: 640 x 480
// points, 800 x 600 pixels at 120 DPI, which CScreen::Present fills at the
// largest whole scale that fits, centred on black. An SDL before 2.24 does
// not know the hint and leaves the window at 640 x 480 pixels. Other systems
// are left as they are.
#pragma once

// Before SDL_Init.
void AvoidWindowsDpiStretch();
