// The pointer's path over the window for the soak and the flood: every step
// lands on another pixel, so that every motion event really moves the pointer.
#pragma once

struct PathPoint {
    int x;
    int y;
};

inline PathPoint MotionPathPoint(long step)
{
    return {20 + static_cast<int>((step * 37) % 600), 20 + static_cast<int>((step * 23) % 440)};
}
