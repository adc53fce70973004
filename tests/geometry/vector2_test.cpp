#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "geometry/vector2.h"

namespace {

const double kPi = std::acos(-1.0);

std::uint32_t Bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The bits as 0x3EFFFFFF, so that a failure shows them as the rows write them.
std::string Hex(float f)
{
    char text[16];
    (void)std::snprintf(text, sizeof text, "0x%08" PRIX32, Bits(f));
    return text;
}

// A value the compiler cannot see through: the rows below must test the code
// that runs, not arithmetic folded while compiling.
float Opaque(float f)
{
    volatile float kept = f;
    return kept;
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

// Rows whose result bits change when a multiply and an add are fused (either
// way round) or when intermediates are held wider than float (x87): a build
// that rounds differently from the curve's fails here, fast, whatever pixels
// it happens to draw. The inputs were found by trying both kinds of build.
struct RoundingCase {
    const char* name;
    float angle;
    float x, y;
    const char* rotatedX;  // the bits of the rotated vector
    const char* rotatedY;
};

TEST(Vector2, RotateRoundsEachProductToFloat)
{
    const RoundingCase cases[] = {
        // The curve's turn. Fused: 0x40F75943 and 0xBFF1AE94 or 0xBFF1AE91;
        // x87: 0x40F75943, 0xBFF1AE93.
        {"(5.5, 5.75) by -pi/3", -1.0471976f, 5.5f, 5.75f, "0x40F75942", "0xBFF1AE92"},
        // 0.095: the cosine and sine in double, then rounded. Float sinf
        // (glibc's) gives 0x3DC2447A: Rotate(float) must not call it.
        {"(1, 0) by 0.095", 0.095f, 1, 0, "0x3F7ED87E", "0x3DC24479"},
        // Fused or x87: 0x406D5E15, 0x41326EFF.
        {"(4.75, 10.75) by 0.095", 0.095f, 4.75f, 10.75f, "0x406D5E16", "0x41326F00"},
    };
    for (const RoundingCase& c : cases) {
        CVector2 v(Opaque(c.x), Opaque(c.y));
        v.Rotate(Opaque(c.angle));
        EXPECT_EQ(Hex(v.x), c.rotatedX) << c.name << ": x = " << v.x;
        EXPECT_EQ(Hex(v.y), c.rotatedY) << c.name << ": y = " << v.y;
    }
}

TEST(Vector2, ProductsAndSumsRoundEachStepToFloat)
{
    const CVector2 a(Opaque(0.375f), Opaque(0.875f)), b(Opaque(0.7f), Opaque(1.6f));
    const CVector2 small(Opaque(0.03f), Opaque(0.05f));
    // Fused or x87, in this order: 0x3FD4CCCD; 0xBC4CCCD0, 0xBC4CCCA8 or
    // 0xBC4CCCB8; 0x3B5ED289; 0x3D6ED5F6.
    EXPECT_EQ(Hex(a.Dot(b)), "0x3FD4CCCC") << a.Dot(b);
    EXPECT_EQ(Hex(a.Cross(b)), "0xBC4CCCC0") << a.Cross(b);
    EXPECT_EQ(Hex(small.LengthSquared()), "0x3B5ED28A") << small.LengthSquared();
    EXPECT_EQ(Hex(small.Length()), "0x3D6ED5F7") << small.Length();
}

// The curve's third points, as DrawKoch computes them: with the quotient held
// wider than float (x87) each of these four components rounds the other way.
TEST(Vector2, ThirdPointsRoundTheQuotientToFloat)
{
    const CVector2 p0(Opaque(1), Opaque(1)), p1(Opaque(3), Opaque(0));
    const CVector2 d = p1 - p0;
    const CVector2 a = p0 + (d * 1.0f) / 3.0f;
    const CVector2 b = p0 + (d * 2.0f) / 3.0f;
    EXPECT_EQ(Hex(a.x), "0x3FD55556") << a.x;  // 1.66666675; x87: 0x3FD55555
    EXPECT_EQ(Hex(a.y), "0x3F2AAAAA") << a.y;  // 0.666666627; x87: 0x3F2AAAAB
    EXPECT_EQ(Hex(b.x), "0x40155556") << b.x;  // 2.33333349; x87: 0x40155555
    EXPECT_EQ(Hex(b.y), "0x3EAAAAAA") << b.y;  // 0.333333313; x87: 0x3EAAAAAB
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
