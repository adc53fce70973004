// CScreen against real SDL: the dummy video driver with the software renderer,
// whose target can be read back to see what a call did to it.
#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "render/screen.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class ScreenTest : public testing::Test {
protected:
    void SetUp() override { surface.Init("Trevane 2 test", kWidth, kHeight); }
    void TearDown() override { surface.Close(); }

    // The renderer's target as ARGB words.
    std::vector<Uint32> Target()
    {
        std::vector<Uint32> words(static_cast<std::size_t>(kWidth) * kHeight);
        EXPECT_EQ(SDL_RenderReadPixels(surface.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       words.data(), kWidth * 4),
                  0)
            << SDL_GetError();
        return words;
    }

    void FillTarget(Uint8 r, Uint8 g, Uint8 b)
    {
        ASSERT_EQ(SDL_SetRenderDrawColor(surface.renderer, r, g, b, 255), 0);
        ASSERT_EQ(SDL_RenderClear(surface.renderer), 0);
    }

    static bool AllEqual(const std::vector<Uint32>& words, Uint32 value)
    {
        for (Uint32 w : words)
            if (w != value)
                return false;
        return true;
    }

    CScreen surface;
};

TEST_F(ScreenTest, NewBlockIsTransparentBlack)
{
    surface.CreateBuffer();
    ASSERT_NE(surface.pixels, nullptr);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(surface.GetPixel(x, y).Argb(), 0x00000000u) << x << ", " << y;
}

TEST_F(ScreenTest, ClearOnABlockFillsItAndLeavesTheRendererAlone)
{
    surface.CreateBuffer();
    FillTarget(10, 20, 30);
    ASSERT_EQ(SDL_SetRenderDrawColor(surface.renderer, 1, 2, 3, 4), 0);

    surface.Clear(CColor(0, 0, 0, 255));

    for (int i = 0; i < kWidth * kHeight; ++i)
        ASSERT_EQ(surface.pixels[i].Argb(), 0xFF000000u) << "element " << i;
    Uint8 r, g, b, a;
    ASSERT_EQ(SDL_GetRenderDrawColor(surface.renderer, &r, &g, &b, &a), 0);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(AllEqual(Target(), 0xFF0A141Eu)) << "the target was cleared";
}

TEST_F(ScreenTest, ClearWithoutABlockClearsTheRenderer)
{
    surface.Clear(CColor(0x11, 0x22, 0x33, 0xFF));

    Uint8 r, g, b, a;
    ASSERT_EQ(SDL_GetRenderDrawColor(surface.renderer, &r, &g, &b, &a), 0);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_TRUE(AllEqual(Target(), 0xFF112233u));
}

// The dummy video driver writes each frame that reaches the window as
// SDL_windowID-NUMBER.bmp in the working folder when asked to (by the variable
// SDL_VIDEO_DUMMY_SAVE_FRAMES in SDL 2, by the hint of that name in SDL3): the
// files are the presents counted.
int FramesSaved(const std::filesystem::path& folder)
{
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        frames += entry.path().extension() == ".bmp";
    return frames;
}

TEST_F(ScreenTest, PresentWithoutABlockOnlyPresents)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("trevane-present-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_EQ(setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1), 0);
    SDL_SetHint("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");

    FillTarget(40, 50, 60);
    surface.Present();  // with no texture, an upload or copy would fail and exit
    const int frames = FramesSaved(folder);

    SDL_SetHint("SDL_VIDEO_DUMMY_SAVE_FRAMES", "0");
    ASSERT_EQ(unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES"), 0);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(frames, 1) << "frames that reached the window";
    EXPECT_TRUE(AllEqual(Target(), 0xFF28323Cu));
}

// The target is read back as ARGB8888 words, values that mean the same on
// either byte order, and compared with the block's colours as values: a texture
// that read the block's B, G, R, A bytes as another layout (ARGB8888 on a
// big-endian processor makes opaque black transparent blue) swaps channels of
// the opaque black and of the one colour whose channels all differ.
TEST_F(ScreenTest, PresentShowsTheWholeBlock)
{
    surface.CreateBuffer();
    FillTarget(200, 0, 0);
    surface.Clear(CColor(0, 0, 0, 255));
    surface.SetPixel(0, 0, CColor(255, 255, 255, 255));
    surface.SetPixel(1, 0, CColor(0x12, 0x34, 0x56, 255));
    surface.SetPixel(kWidth - 1, kHeight - 1, CColor(0, 255, 0, 255));

    surface.Present();

    const std::vector<Uint32> target = Target();
    for (int i = 0; i < kWidth * kHeight; ++i)
        ASSERT_EQ(target[i], surface.pixels[i].Argb()) << "element " << i;
    EXPECT_EQ(target[0], 0xFFFFFFFFu);
    EXPECT_EQ(target[1], 0xFF123456u);
    EXPECT_EQ(target[2], 0xFF000000u);
    EXPECT_EQ(target.back(), 0xFF00FF00u);
}

struct CPlacementCase {
    int outputWidth;
    int outputHeight;
    int x, y, scale;  // where the block goes, and how large
};

// The output the window manager or compositor gave the window, around the
// 64 x 48 block: its own size, twice and three times it (the window on a
// screen scaled so), room to spare where the width limits the scale and where
// the height does, and too small.
const CPlacementCase placementCases[] = {
    {64, 48, 0, 0, 1},    {128, 96, 0, 0, 2},   {192, 144, 0, 0, 3},
    {150, 100, 11, 2, 2}, {100, 60, 18, 6, 1},  {200, 200, 4, 28, 3},
    {64, 200, 0, 76, 1},  {200, 100, 36, 2, 2}, {32, 24, -16, -12, 1},
};

TEST_F(ScreenTest, PlacementIsTheLargestWholeScaleThatFitsCentred)
{
    for (const CPlacementCase& c : placementCases) {
        const SDL_Rect placed = surface.Placement(c.outputWidth, c.outputHeight);
        EXPECT_EQ((std::vector<int>{placed.x, placed.y, placed.w, placed.h}),
                  (std::vector<int>{c.x, c.y, kWidth * c.scale, kHeight * c.scale}))
            << "on " << c.outputWidth << " x " << c.outputHeight;
    }
}

// What SDL's software renderer holds, size x size words.
std::vector<Uint32> ReadTarget(SDL_Renderer* renderer, int width, int height)
{
    std::vector<Uint32> words(static_cast<size_t>(width) * static_cast<size_t>(height));
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, words.data(), width * 4),
        0)
        << SDL_GetError();
    return words;
}

// Whether SDL's software renderer stretches by a whole number exactly, each
// source pixel a square: from SDL 2.0.16 on, whose stretch was rewritten;
// 2.0.14's misses some pixels at 3x.
bool SoftwareStretchIsExact()
{
    SDL_version linked;
    SDL_GetVersion(&linked);
    return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 0, 16);
}

// sdl2-compat, SDL2's interface on SDL3, numbers its releases from 2.32.50 on.
bool OnSdl3()
{
    SDL_version linked;
    SDL_GetVersion(&linked);
    return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 32, 50);
}

// A window manager that makes the window fullscreen, or a compositor that
// gives it its whole output, resizes it behind the program's back; SDL's
// renderer follows the window's size. The block must keep its pixels whole:
// the whole texture copied to the placement, nothing else, black around it.
// The copy itself is SDL's, compared with SDL's own copy of the texture to
// the same rectangle; where SDL's stretch is exact, each block pixel must
// also be a square of the scale.
TEST_F(ScreenTest, PresentOnAResizedWindowScalesTheBlockByAWholeNumber)
{
    surface.CreateBuffer();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            surface.SetPixel(x, y, CColor(x * 4, y * 5, (x + y) % 2 * 255, 255));
    const bool exactStretch = SoftwareStretchIsExact();
    // The window manager's doing, played here by the test: SDL3 (under
    // sdl2-compat) sizes a window that is not resizable only at its creation.
    SDL_SetWindowResizable(surface.window, SDL_TRUE);
    for (const CPlacementCase& c : placementCases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << " x " << c.outputHeight);
        SDL_SetWindowSize(surface.window, c.outputWidth, c.outputHeight);
        SDL_PumpEvents();
        int width = 0;
        int height = 0;
        ASSERT_EQ(SDL_GetRendererOutputSize(surface.renderer, &width, &height), 0);
        if (OnSdl3() && (width != c.outputWidth || height != c.outputHeight)) {
            // SDL3 3.4 under sdl2-compat resizes the window but leaves its
            // software renderer on the dummy driver at the old size; on a real
            // compositor it follows (the end-to-end test on weston's larger
            // output), as SDL 2 and SDL3 3.2 do here.
            GTEST_SKIP() << "this SDL's software renderer did not follow a window resized on "
                            "the dummy driver: it draws "
                         << width << " x " << height << " for " << c.outputWidth << " x "
                         << c.outputHeight;
        }
        ASSERT_EQ((std::vector<int>{width, height}),
                  (std::vector<int>{c.outputWidth, c.outputHeight}))
            << "the renderer did not follow the window's size";

        FillTarget(200, 0, 0);
        surface.Present();
        const std::vector<Uint32> presented = ReadTarget(surface.renderer, width, height);

        FillTarget(0, 0, 0);
        const SDL_Rect placed{c.x, c.y, kWidth * c.scale, kHeight * c.scale};
        ASSERT_EQ(SDL_RenderCopy(surface.renderer, surface.texture, nullptr, &placed), 0);
        const std::vector<Uint32> sdlsOwn = ReadTarget(surface.renderer, width, height);

        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * width;
                ASSERT_EQ(presented[i], sdlsOwn[i]) << "at (" << x << ", " << y << ")";
                const int blockX = x - c.x < 0 ? -1 : (x - c.x) / c.scale;
                const int blockY = y - c.y < 0 ? -1 : (y - c.y) / c.scale;
                const bool inside =
                    blockX >= 0 && blockX < kWidth && blockY >= 0 && blockY < kHeight;
                if (!inside) {
                    ASSERT_EQ(presented[i], 0xFF000000u)
                        << "not black at (" << x << ", " << y << ")";
                } else if (exactStretch) {
                    ASSERT_EQ(presented[i], surface.GetPixel(blockX, blockY).Argb())
                        << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST_F(ScreenTest, PixelAccessUsesRowsOfWidth)
{
    surface.CreateBuffer();
    EXPECT_EQ(surface.Index(0, 1), kWidth);
    EXPECT_EQ(surface.Index(3, 2), 3 + 2 * kWidth);

    const CColor c(0x12, 0x34, 0x56, 0x78);
    surface.SetPixel(5, 7, c);
    EXPECT_EQ(surface.GetPixel(5, 7), c);
    EXPECT_EQ(surface.pixels[5 + 7 * kWidth], c);
    EXPECT_EQ(surface.GetPixel(7, 5).Argb(), 0u);
}

TEST_F(ScreenTest, InitRecordsTheSizeAndOpensAFixedSizeWindow)
{
    EXPECT_EQ(surface.width, kWidth);
    EXPECT_EQ(surface.height, kHeight);
    ASSERT_NE(surface.window, nullptr);
    ASSERT_NE(surface.renderer, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(surface.window), "Trevane 2 test");
    const Uint32 flags = SDL_GetWindowFlags(surface.window);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
}

// The texture's format names the block's bytes in memory, B, G, R, A: the
// packed ARGB8888 on a little-endian processor, BGRA8888 on a big-endian one.
TEST_F(ScreenTest, TextureIsAStaticBgraTextureOfTheBlocksSize)
{
    surface.CreateBuffer();
    Uint32 format;
    int access, w, h;
    ASSERT_EQ(SDL_QueryTexture(surface.texture, &format, &access, &w, &h), 0);
    EXPECT_EQ(format,
              static_cast<Uint32>(SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ARGB8888
                                                                  : SDL_PIXELFORMAT_BGRA8888));
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STATIC);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
}

}  // namespace
