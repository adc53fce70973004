/*
 * Compares, shrinks, reads and writes pictures held as one vector of colour words, row after row.
 * ReadPbm and Shrink build their result in a local picture and move it out as the last step, so a
 * refused input leaves the target as it was. ReadPbm and ReadNumber share one position in the
 * text, which moves from the header on into the pixels. WritePbm checks the colours before it
 * touches the disk, then hands the whole text to WriteFile.
 */
#include "tests/support/picture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <utility>

CPicture::CPicture(int width, int height, std::uint32_t fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill)
{
}

bool CPicture::operator==(const CPicture& other) const
{
    return width == other.width && height == other.height && pixels == other.pixels;
}

std::string CPicture::Hex(std::uint32_t rgb)
{
    std::ostringstream text;
    // setw holds for the next output alone, so it pads the digits and not the prefix: 255 gives
    // 0x0000FF.
    text << "0x" << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << rgb;
    return text.str();
}

std::string CPicture::DescribeDifference(const CPicture& expected) const
{
    std::ostringstream difference;
    if (width != expected.width || height != expected.height) {
        difference << "the picture is " << width << "x" << height << ", the one expected "
                   << expected.width << "x" << expected.height;
        return difference.str();
    }
    // This form of std::mismatch takes no end for the second range and would run past a shorter
    // one, so the sizes have to be compared first.
    const auto wrong = std::mismatch(pixels.begin(), pixels.end(), expected.pixels.begin());
    if (wrong.first == pixels.end())
        return "";
    // In a picture 640 wide, index 1283 is pixel (3, 2).
    const auto i = static_cast<std::size_t>(wrong.first - pixels.begin());
    difference << "first difference at (" << i % width << ", " << i / width << "): expected "
               << Hex(*wrong.second) << ", found " << Hex(*wrong.first);
    return difference.str();
}

bool CPicture::IsBlackAndWhite() const
{
    // An empty picture passes too, as std::all_of is true for an empty range.
    return std::all_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t rgb) { return rgb == black || rgb == white; });
}

bool CPicture::Shrink(int scale, CPicture& shrunk, std::string& why) const
{
    std::ostringstream text;
    // The test for scale < 1 has to stand first: it keeps a zero out of the two remainders.
    if (scale < 1 || width % scale != 0 || height % scale != 0) {
        text << "the picture is " << width << "x" << height << ", no whole number of " << scale
             << "x" << scale << " squares";
        why = text.str();
        return false;
    }
    CPicture squares(width / scale, height / scale);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The top left pixel of the square sets its colour. With scale 3, pixel (7, 4) is
            // compared with (6, 3) and belongs to square (2, 1).
            const std::uint32_t first = At(x - x % scale, y - y % scale);
            if (At(x, y) != first) {
                text << "the square at (" << x / scale << ", " << y / scale << ") holds "
                     << Hex(first) << " and, at (" << x << ", " << y << "), " << Hex(At(x, y));
                why = text.str();
                return false;
            }
            squares.Set(x / scale, y / scale, first);
        }
    shrunk = std::move(squares);
    return true;
}

namespace {

// Reads the next header number of a PBM, skipping whitespace and comments.
bool ReadNumber(const std::string& text, std::size_t& at, int& number)
{
    // White space and comments can follow each other in turn, so after each comment the skipping
    // starts again.
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at < text.size() && text[at] == '#') {
            while (at < text.size() && text[at] != '\n')
                ++at;
            continue;
        }
        break;
    }
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number = number * 10 + (text[at] - '0');
        // Checked after each digit, this keeps the product above within an int however long the
        // digits run: 100000 is the largest number accepted.
        if (number > 100000)
            return false;
        ++at;
    }
    // The position now rests on the character after the last digit, where the next read goes on.
    return true;
}

bool WriteFile(const std::string& path, const std::string& data, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so a write that fails only then shows in the test
    // below, as does a file that never opened.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool CPicture::ReadPbm(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::size_t at = 0;
    int newWidth = 0;
    int newHeight = 0;
    // A text shorter than two characters compares unequal, so an empty file is refused here.
    if (text.compare(0, 2, "P1") != 0) {
        error = path + " is not a plain PBM (no P1 at the start)";
        return false;
    }
    at = 2;
    if (!ReadNumber(text, at, newWidth) || !ReadNumber(text, at, newHeight) || newWidth <= 0 ||
        newHeight <= 0) {
        error = path + ": bad PBM header";
        return false;
    }
    CPicture read(newWidth, newHeight);
    std::size_t next = 0;
    // Each digit is a pixel of its own, with or without space between: "011" is three pixels. Once
    // the picture is full, the rest of the text is not looked at.
    for (; at < text.size() && next < read.pixels.size(); ++at) {
        const char c = text[at];
        if (c == '0' || c == '1')
            read.pixels[next++] = c == '0' ? white : black;
        else if (!std::isspace(static_cast<unsigned char>(c))) {
            error = path + ": unexpected character in the PBM pixels";
            return false;
        }
    }
    if (next != read.pixels.size()) {
        error = path + ": the PBM ends before its last pixel";
        return false;
    }
    *this = std::move(read);
    return true;
}

bool CPicture::WritePbm(const std::string& path, std::string& error) const
{
    if (!IsBlackAndWhite()) {
        error = "a PBM holds only black and white; this picture has other colours";
        return false;
    }
    std::string text = "P1\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    // Room for one digit a pixel and one line end a row: a 3 x 2 picture adds 6 + 2 characters to
    // the header.
    text.reserve(text.size() + pixels.size() + static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            text.push_back(At(x, y) == white ? '0' : '1');
        text.push_back('\n');
    }
    return WriteFile(path, text, error);
}
