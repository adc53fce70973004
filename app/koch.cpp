#include "app/koch.h"

#include "platform/events.h"
#include "render/screen.h"

int maxDepth = 5;

void DrawKoch(CVector2 p0, CVector2 p1, int depth)
{
    if (depth < maxDepth) {
        // points[0] and points[2] are the third points, points[1] the apex.
        CVector2 points[3];
        const CVector2 d = p1 - p0;
        // Both third points come from p0 and the whole difference, multiplied
        // first and divided second: the rounding of every point depends on it.
        points[0] = p0 + (d * 1.0f) / 3.0f;
        points[2] = p0 + (d * 2.0f) / 3.0f;
        CVector2 v = points[2] - points[0];
        // -pi/3 as a float: on the y-down screen the apex lies above the segment.
        v.Rotate(-1.0471976f);
        points[1] = points[0] + v;

        DrawKoch(p0, points[0], depth + 1);
        DrawKoch(points[0], points[1], depth + 1);
        DrawKoch(points[1], points[2], depth + 1);
        DrawKoch(points[2], p1, depth + 1);
        return;
    }

    // A leaf: the end points truncate toward zero.
    screen.DrawLine(static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p1.x),
                    static_cast<int>(p1.y), CColor(255, 255, 255, 255));
    screen.Present();
    events.Delay(20);
    // Answers the window manager's ping while the curve grows; a close request
    // stays queued for the display loop.
    events.Pump();
}
