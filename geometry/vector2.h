// CVector2 is the program's point and displacement: two single-precision
// components. The Koch curve computes all of its construction points with it.
// Angles are radians; on the y-down screen a positive angle turns clockwise.
#pragma once

#include <cfloat>

// Every operation must round to float on its own: the curve's pixels depend on
// it. A target that evaluates float expressions in a wider type (x87 on 32-bit
// x86) gives other pixels, so it is refused here.
static_assert(FLT_EVAL_METHOD == 0,
              "float expressions must be evaluated in float: on 32-bit x86 build with SSE2 "
              "float code (GCC and Clang: -msse2 -mfpmath=sse)");

class CVector2 {
public:
    CVector2(float x = 0, float y = 0) : x(x), y(y) {}

    CVector2 operator+(const CVector2& b) const { return CVector2(x + b.x, y + b.y); }
    CVector2 operator-(const CVector2& b) const { return CVector2(x - b.x, y - b.y); }
    CVector2 operator-() const { return CVector2(-x, -y); }
    CVector2 operator*(float s) const { return CVector2(x * s, y * s); }
    CVector2 operator/(float s) const { return CVector2(x / s, y / s); }
    CVector2& operator+=(const CVector2& b);
    CVector2& operator-=(const CVector2& b);
    CVector2& operator*=(float s);
    CVector2& operator/=(float s);

    float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    float Angle() const;
    float Dot(const CVector2& b) const { return x * b.x + y * b.y; }
    float Cross(const CVector2& b) const { return x * b.y - y * b.x; }

    void SetAngle(float a);  // keeps the length
    void Normalize();        // the zero vector becomes NaN, unreported
    void Scale(const CVector2& b);
    void Rotate(float a);

    float x;
    float y;
};
