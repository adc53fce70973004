#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "geometry/vector2.h"

namespace {

const double kPi = std::acos(-1.0);

std::uint32_t Bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST(Vector2, RotateByMinusThirdPiIsExactToTheBit)
{
    const float angle = -1.0471976f;
    ASSERT_EQ(Bits(angle), 0xBF860A92u);

    CVector2 v(1, 0);
    v.Rotate(angle);
    EXPECT_EQ(Bits(v.x), 0x3EFFFFFFu) << v.x;  // 0.49999997, not 0.5
    EXPECT_EQ(Bits(v.y), 0xBF5DB3D8u) << v.y;  // -0.86602545: up and to the right on screen
}

TEST(Vector2, RotateUsesTheOldComponentsForBoth)
{
    CVector2 v(0, 2);
    v.Rotate(static_cast<float>(kPi / 2));
    EXPECT_NEAR(v.x, -2.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

TEST(Vector2, ThreeFourFive)
{
    CVector2 v(3, 4);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(Vector2, NormalizingZeroGivesNaN)
{
    CVector2 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    v.Normalize();
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
}

TEST(Vector2, SetAngleKeepsTheLength)
{
    CVector2 v(2, 0);
    v.SetAngle(static_cast<float>(kPi / 2));
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
}

struct Binary {
    const char* name;
    CVector2 result;
    float x, y;
};

TEST(Vector2, Arithmetic)
{
    const CVector2 a(1, 2), b(3, 4);
    CVector2 scaled(2, 3);
    scaled.Scale(CVector2(4, 5));
    CVector2 sum = a, difference = a, product = a, quotient = b;
    sum += b;
    difference -= b;
    product *= 3;
    quotient /= 2;

    const Binary cases[] = {
        {"a + b", a + b, 4, 6},
        {"a - b", a - b, -2, -2},
        {"-a", -a, -1, -2},
        {"a * 3", a * 3, 3, 6},
        {"b / 2", b / 2, 1.5f, 2},
        {"a += b", sum, 4, 6},
        {"a -= b", difference, -2, -2},
        {"a *= 3", product, 3, 6},
        {"b /= 2", quotient, 1.5f, 2},
        {"(2, 3) scaled by (4, 5)", scaled, 8, 15},
    };
    for (const Binary& c : cases) {
        EXPECT_EQ(c.result.x, c.x) << c.name;
        EXPECT_EQ(c.result.y, c.y) << c.name;
    }
    EXPECT_EQ(a.Dot(b), 11.0f);
    EXPECT_EQ(a.Cross(b), -2.0f);
    EXPECT_FLOAT_EQ(CVector2(0, 1).Angle(), static_cast<float>(kPi / 2));
    EXPECT_FLOAT_EQ(CVector2(-1, 0).Angle(), static_cast<float>(kPi));
}

TEST(Vector2, CompoundOperatorsReturnTheVector)
{
    CVector2 v(1, 1);
    ((v += CVector2(1, 1)) *= 2) -= CVector2(1, 0);
    const CVector2& result = (v /= 2);
    EXPECT_EQ(&result, &v);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.0f);
}

// Single precision: a double computation would round 16777216 + 1 differently.
TEST(Vector2, ArithmeticIsSinglePrecision)
{
    const CVector2 big(16777216.0f, 0.1f);
    const CVector2 sum = big + CVector2(1, 0.2f);
    EXPECT_EQ(sum.x, 16777216.0f);
    EXPECT_EQ(Bits(sum.y), Bits(0.1f + 0.2f));
    const CVector2 third = CVector2(639, 0) / 3.0f;
    EXPECT_EQ(Bits(third.x), Bits(639.0f / 3.0f));
}

}  // namespace
