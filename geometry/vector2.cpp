#include "geometry/vector2.h"

#include <cmath>

CVector2& CVector2::operator+=(const CVector2& b)
{
    x += b.x;
    y += b.y;
    return *this;
}

CVector2& CVector2::operator-=(const CVector2& b)
{
    x -= b.x;
    y -= b.y;
    return *this;
}

CVector2& CVector2::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

CVector2& CVector2::operator/=(float s)
{
    x /= s;
    y /= s;
    return *this;
}

// Plain square root of the sum of squares, no hypot-style scaling.
float CVector2::Length() const { return std::sqrt(x * x + y * y); }

float CVector2::Angle() const { return std::atan2(y, x); }

void CVector2::SetAngle(float a)
{
    const double length = static_cast<double>(Length());
    x = static_cast<float>(std::cos(static_cast<double>(a)) * length);
    y = static_cast<float>(std::sin(static_cast<double>(a)) * length);
}

void CVector2::Normalize()
{
    const float length = Length();
    x /= length;
    y /= length;
}

void CVector2::Scale(const CVector2& b)
{
    x *= b.x;
    y *= b.y;
}

void CVector2::Rotate(float a)
{
    // Cosine and sine in double, then rounded to float: for the curve's -pi/3
    // that gives 0.49999997 and -0.86602545, and the curve's pixels depend on
    // exactly these two values.
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const float rotatedX = c * x - s * y;
    const float rotatedY = s * x + c * y;
    x = rotatedX;
    y = rotatedY;
}
