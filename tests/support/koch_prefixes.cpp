/*
 * Reduces a recorded run of the curve to one number per pixel, the leaf count from which that
 * pixel is white, and answers every question from that table. Record has to succeed first, since
 * it fills the size, the table and the leaf count that the other two methods read. A picture fits
 * a count k when its white pixels have numbers up to k and its black ones numbers above k, so one
 * pass over the pixels decides without drawing anything again.
 */
#include "tests/support/koch_prefixes.h"

#include "render/screen.h"
#include "tests/support/leaf_recorder.h"

namespace {

std::string PixelName(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

int OtherColourCount(const CPicture& picture)
{
    int count = 0;
    for (const std::uint32_t rgb : picture.pixels)
        count += rgb != CPicture::white && rgb != CPicture::black;
    return count;
}

}  // namespace

bool CKochPrefixes::Record(std::string& error)
{
    CLeafRecorder recorder;
    recorder.RecordTheProgramsCurve();
    width = screen.width;
    height = screen.height;
    if (!recorder.faults.empty()) {
        error = recorder.faults.front();
        return false;
    }

    leafCount = static_cast<int>(recorder.leaves.size());
    whiteAfter.resize(recorder.whiteFromLeaf.size());
    // The recorder's 0 for a pixel that stays black would read here as white from the start. With
    // never, far above the leaf counts, such a pixel puts no limit on atMost.
    for (std::size_t i = 0; i < whiteAfter.size(); ++i)
        whiteAfter[i] = recorder.whiteFromLeaf[i] == 0 ? never : recorder.whiteFromLeaf[i];
    return true;
}

CPicture CKochPrefixes::Finished() const
{
    CPicture picture(width, height);
    for (int i = 0; i < width * height; ++i)
        if (whiteAfter[i] != never)
            picture.pixels[i] = CPicture::white;
    return picture;
}

int CKochPrefixes::MatchingLeafCount(const CPicture& picture, std::string& why) const
{
    if (picture.width != width || picture.height != height) {
        why = "the picture is " + std::to_string(picture.width) + "x" +
              std::to_string(picture.height) + ", the block " + std::to_string(width) + "x" +
              std::to_string(height);
        return -1;
    }
    // Every white pixel needs at least its leaf; every black one allows at most
    // the leaf before its own.
    int atLeast = 0;
    int atMost = leafCount;
    int atLeastPixel = -1;
    int atMostPixel = -1;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t rgb = picture.pixels[i];
        if (rgb == CPicture::white && whiteAfter[i] == never) {
            why = "pixel " + PixelName(i % width, i / width) + " is white, but no leaf draws it";
            return -1;
        }
        if (rgb == CPicture::white && whiteAfter[i] > atLeast) {
            atLeast = whiteAfter[i];
            atLeastPixel = i;
        } else if (rgb == CPicture::black && whiteAfter[i] - 1 < atMost) {
            atMost = whiteAfter[i] - 1;
            atMostPixel = i;
        } else if (rgb != CPicture::white && rgb != CPicture::black) {
            // The pixel named in the message is taken off the count: with three grey pixels, the
            // first is named and "2 more" follow.
            const int others = OtherColourCount(picture) - 1;
            why = "pixel " + PixelName(i % width, i / width) + " is " + CPicture::Hex(rgb) +
                  ", neither black nor white, as are " + std::to_string(others) + " more";
            return -1;
        }
    }
    // A white pixel of leaf 3 and a black one of leaf 6 leave 3 to 5. White of leaf 7 with black
    // of leaf 4 gives 7 against 3, and no count fits.
    if (atLeast > atMost) {
        why = "pixel " + PixelName(atLeastPixel % width, atLeastPixel / width) + " of leaf " +
              std::to_string(atLeast) + " is white, but pixel " +
              PixelName(atMostPixel % width, atMostPixel / width) + " of leaf " +
              std::to_string(atMost + 1) + " is still black";
        return -1;
    }
    // Leaves that whiten nothing new share one picture, hence the lowest count; an all-black
    // picture gives 0.
    return atLeast;
}
