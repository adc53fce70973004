// The Koch curve generator. DrawKoch subdivides a segment maxDepth times and
// draws every leaf as a white line, presenting the frame and pausing 20 ms
// after each one, so the curve grows on the screen from p0 to p1. After each
// pause it pumps the window system's events: every kind the program never
// reads is dropped there, but a close request (and the mouse motion) stays
// queued for the display loop.
#pragma once

#include "geometry/vector2.h"

extern int maxDepth;

void DrawKoch(CVector2 p0, CVector2 p1, int depth);
