/*
 * Decodes a PNG file through libpng's simplified API in two steps, header then pixels, reporting a
 * failure of either to the running test.
 */
#include "PngRead.h"

#include <gtest/gtest.h>

#include <png.h>

TFrameImage ReadPngFile(const std::string& path)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    TFrameImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "libpng cannot open " << path << ": " << png.message;
        return image;
    }
    // Must be set before the size is computed: it makes libpng convert to four 8-bit channels, and
    // PNG_IMAGE_SIZE depends on it.
    png.format = PNG_FORMAT_RGBA;
    image.Width = static_cast<int>(png.width);
    image.Height = static_cast<int>(png.height);
    image.Rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.Rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng cannot read " << path << ": " << png.message;
        png_image_free(&png);
        return TFrameImage {};
    }
    return image;
}
