#include "PngFile.h"

#include "Messages.h"

#include <png.h>

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
            Format("the image is %d by %d pixels with %zu bytes", image.Width, image.Height, image.Rgba.size())));
    // libpng's simplified interface keeps its error handling (and its
    // longjmp) inside: a failure comes back as a result and a message.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.Rgba.data(), static_cast<png_int_32>(image.RowBytes()), nullptr))
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, png.message));
}
