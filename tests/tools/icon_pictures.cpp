// trevane_icon_pictures: makes the program's icons from the reference picture
// tests/data/koch.pbm, into FOLDER: the 48, 128 and 256 px PNGs of the
// hicolor theme, the Windows icon (.ico: 16, 32 and 48 px as bitmaps, 256 px
// as the PNG), and program_icon.cpp, the 48 px icon's grey levels, which the
// program gives its window. scripts/make-icons runs it into desktop/icons/
// and platform/; a test runs it into a folder of its own and compares the
// files with the committed ones.
//
//   trevane_icon_pictures PBM FOLDER
//
// Every step is integer arithmetic (and libpng's encoder, which is exact), so
// the same picture gives the same bytes on every release and processor.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <png.h>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/picture.h"

namespace {

[[noreturn]] void Fail(const std::string& message)
{
    (void)std::fprintf(stderr, "trevane_icon_pictures: %s\n", message.c_str());
    std::exit(1);
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    if (!out)
        Fail("cannot write " + path);
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        Fail("cannot read " + path);
    return bytes;
}

// The icon is the curve's bounding box centred in a black square of this
// many pixels: a multiple of every icon size, so that each icon pixel is the
// average of a whole square of the big one.
constexpr int square = 768;
constexpr int margin = 40;

// Grey levels, rows from the top.
struct Grey {
    int size = 0;
    std::vector<unsigned char> levels;
};

// The curve of picture, thickened to a disk of radius pixels around each of
// its white pixels, centred in the square; 1 where it is white.
std::vector<unsigned char> Thickened(const CPicture& picture, int radius)
{
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == CPicture::white) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0)
        Fail("the picture holds no curve");
    const int width = right - left + 1, height = bottom - top + 1;
    if (width + 2 * margin > square || height + 2 * margin > square)
        Fail("the curve is too large for a square of " + std::to_string(square));
    const int dx = (square - width) / 2 - left, dy = (square - height) / 2 - top;
    std::vector<unsigned char> ink(static_cast<size_t>(square) * square, 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (picture.At(x, y) != CPicture::white)
                continue;
            for (int v = -radius; v <= radius; ++v)
                for (int u = -radius; u <= radius; ++u)
                    if (u * u + v * v <= radius * radius)
                        ink[static_cast<size_t>(x + dx + u) +
                            static_cast<size_t>(y + dy + v) * square] = 1;
        }
    return ink;
}

// The icon of size pixels with a stroke of stroke pixels: each pixel's grey is
// the share of white in its square of the thickened picture, rounded.
Grey Icon(const CPicture& picture, int size, int stroke)
{
    const int scale = square / size;
    const std::vector<unsigned char> ink = Thickened(picture, stroke * scale / 2);
    Grey icon{size, std::vector<unsigned char>(static_cast<size_t>(size) * size)};
    const int area = scale * scale;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int count = 0;
            for (int v = 0; v < scale; ++v)
                for (int u = 0; u < scale; ++u)
                    count += ink[static_cast<size_t>(x * scale + u) +
                                 static_cast<size_t>(y * scale + v) * square];
            icon.levels[static_cast<size_t>(x) + static_cast<size_t>(y) * size] =
                static_cast<unsigned char>((510 * count + area) / (2 * area));
        }
    return icon;
}

void WritePng(const Grey& icon, const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_GRAY;
    if (png_image_write_to_file(&image, path.c_str(), 0, icon.levels.data(), 0, nullptr) == 0)
        Fail(path + ": " + image.message);
}

void Put16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// An icon as an .ico holds a bitmap: a BITMAPINFOHEADER of twice the height
// (the colours, then the transparency mask), B, G, R, A rows from the bottom,
// then the mask, a bit a pixel in rows of whole 32-bit words, all 0 (opaque).
std::string Bitmap(const Grey& icon)
{
    const std::uint32_t size = static_cast<std::uint32_t>(icon.size);
    const std::uint32_t maskRow = (size + 31) / 32 * 4;
    std::string bytes;
    Put32(bytes, 40);
    Put32(bytes, size);
    Put32(bytes, 2 * size);
    Put16(bytes, 1);   // planes
    Put16(bytes, 32);  // bits a pixel
    Put32(bytes, 0);   // no compression
    Put32(bytes, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i)
        Put32(bytes, 0);  // resolution and palette: none
    for (int y = icon.size - 1; y >= 0; --y)
        for (int x = 0; x < icon.size; ++x) {
            const char grey = static_cast<char>(
                icon.levels[static_cast<size_t>(x) + static_cast<size_t>(y) * icon.size]);
            bytes += grey, bytes += grey, bytes += grey, bytes += static_cast<char>(0xFF);
        }
    bytes.append(static_cast<size_t>(maskRow) * size, '\0');
    return bytes;
}

// ICONDIR, an ICONDIRENTRY for each image, then the images in that order.
std::string Ico(const std::vector<std::pair<int, std::string>>& images)
{
    std::string bytes;
    Put16(bytes, 0);
    Put16(bytes, 1);  // an icon, not a cursor
    Put16(bytes, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& [size, image] : images) {
        bytes += static_cast<char>(size >= 256 ? 0 : size);  // 0 says 256
        bytes += static_cast<char>(size >= 256 ? 0 : size);
        bytes += '\0';  // no palette
        bytes += '\0';
        Put16(bytes, 1);   // planes
        Put16(bytes, 32);  // bits a pixel
        Put32(bytes, static_cast<std::uint32_t>(image.size()));
        Put32(bytes, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const auto& entry : images)
        bytes += entry.second;
    return bytes;
}

// The 48 px icon's grey levels as C++, three lines of sixteen a row.
std::string ProgramIconSource(const Grey& icon, const std::string& from)
{
    std::ostringstream cpp;
    cpp << "// Made by scripts/make-icons from " << from << ": do not edit.\n"
        << "#include \"platform/program_icon.h\"\n\n"
        << "// Each row of the picture is three lines of sixteen pixels.\n"
        << "// clang-format off\n"
        << "const unsigned char programIconGrey[programIconSize * programIconSize] = {\n";
    for (size_t i = 0; i < icon.levels.size(); ++i) {
        char number[8];
        (void)std::snprintf(number, sizeof number, "%4d,", icon.levels[i]);
        cpp << number << ((i + 1) % 16 == 0 ? "\n" : "");
    }
    cpp << "};\n// clang-format on\n";
    return cpp.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: trevane_icon_pictures PBM FOLDER\n");
        return 2;
    }
    CPicture picture;
    std::string error;
    if (!picture.ReadPbm(argv[1], error))
        Fail(error);
    const std::string folder = argv[2];
    const std::string id = "org.trevane.Trevane2";

    // A one-pixel line shrunk 16 times would all but vanish, so the curve is
    // thickened to the stroke each size wants before the average: 1 pixel at
    // 16 and 32 (the .ico's small sizes only), 2 at 48, 3 at 128, 4 at 256.
    const Grey icon16 = Icon(picture, 16, 1);
    const Grey icon32 = Icon(picture, 32, 1);
    const Grey icon48 = Icon(picture, 48, 2);
    const Grey icon128 = Icon(picture, 128, 3);
    const Grey icon256 = Icon(picture, 256, 4);
    for (const Grey* icon : {&icon48, &icon128, &icon256})
        WritePng(*icon, folder + "/" + id + "-" + std::to_string(icon->size) + ".png");

    // Windows shows the size it wants from the one .ico: bitmaps below 256 px,
    // which every Windows reads, and the 256 px PNG, as Windows Vista and later
    // store it.
    const std::string png256 = Read(folder + "/" + id + "-256.png");
    Write(folder + "/" + id + ".ico",
          Ico({{16, Bitmap(icon16)}, {32, Bitmap(icon32)}, {48, Bitmap(icon48)}, {256, png256}}));
    Write(folder + "/program_icon.cpp",
          ProgramIconSource(icon48, "desktop/icons/" + id + "-48.png"));
    return 0;
}
