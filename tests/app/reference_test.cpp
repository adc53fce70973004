// The committed reference picture is the finished curve: checks on
// tests/data/koch.pbm itself, so that a reference regenerated from a broken
// program, or left stale by a change of the curve, does not slip in unseen,
// and a build that draws another picture fails without any X server.
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/koch_prefixes.h"
#include "tests/support/picture.h"

namespace {

const char* const referencePath = TREVANE_REFERENCE_PATH;
const char* const outputDirectory = TREVANE_OUTPUT_DIR;

TEST(Reference, IsTheCurveFromEdgeToEdgeBulgingUpward)
{
    CPicture reference;
    std::string error;
    ASSERT_TRUE(reference.ReadPbm(referencePath, error))
        << error << "\nMake it deliberately with scripts/regenerate-reference.";
    ASSERT_EQ(reference.width, 640);
    ASSERT_EQ(reference.height, 480);

    // Both ends at mid-height, and the apex of the first subdivision.
    EXPECT_EQ(reference.At(0, 240), CPicture::white);
    EXPECT_EQ(reference.At(639, 240), CPicture::white);
    EXPECT_EQ(reference.At(319, 55), CPicture::white);
    for (int x = 0; x < 640; ++x) {
        bool columnHasCurve = false;
        for (int y = 0; y < 480; ++y) {
            const bool white = reference.At(x, y) == CPicture::white;
            columnHasCurve = columnHasCurve || white;
            EXPECT_FALSE(white && (y < 55 || y > 240)) << "white at (" << x << ", " << y << ")";
        }
        EXPECT_TRUE(columnHasCurve) << "no curve in column " << x;
    }
}

// What the window showed when the reference was taken is what the program drew
// into its block: the block after the last leaf, drawn here in this process.
TEST(Reference, IsTheBlockAfterTheLastLeaf)
{
    CPicture reference;
    std::string error;
    ASSERT_TRUE(reference.ReadPbm(referencePath, error)) << error;
    CKochPrefixes prefixes;
    ASSERT_TRUE(prefixes.Record(error)) << error;
    std::string why;
    if (prefixes.MatchingLeafCount(reference, why) == prefixes.LeafCount())
        return;
    const std::string drawn = std::string(outputDirectory) + "/block-after-the-last-leaf.pbm";
    std::string writeError;
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
    const bool written = prefixes.Finished().WritePbm(drawn, writeError);
    ADD_FAILURE() << "the block after the last leaf is not the reference: " << why << "\n"
                  << (written ? "the block is in " + drawn : writeError)
                  << "\nIf the curve was changed on purpose, run scripts/regenerate-reference.";
}

}  // namespace
