// CPicture's PNG files, apart from the rest of it so that what needs only PBM
// pictures (the curve's exactness tests) is built without libpng.
#include <png.h>
#include <vector>

#include "tests/support/picture.h"

bool CPicture::ReadPng(const std::string& path, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = path + ": " + image.message;
        return false;
    }
    // libpng converts whatever the file holds to 8-bit R, G, B.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        return false;
    }
    CPicture read(static_cast<int>(image.width), static_cast<int>(image.height));
    for (std::size_t i = 0; i < read.pixels.size(); ++i)
        read.pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                         static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    *this = std::move(read);
    return true;
}

bool CPicture::WritePng(const std::string& path, std::string& error) const
{
    std::vector<png_byte> rgb;
    rgb.reserve(3 * pixels.size());
    for (const std::uint32_t word : pixels) {
        rgb.push_back(static_cast<png_byte>((word >> 16) & 0xFF));
        rgb.push_back(static_cast<png_byte>((word >> 8) & 0xFF));
        rgb.push_back(static_cast<png_byte>(word & 0xFF));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}
