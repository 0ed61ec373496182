#include "PngFile.h"

#include "Messages.h"
#include "OnDemandLibrary.h"

#include <png.h>

#include <string>

namespace {
// Opened at the first file written: most runs never write one.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the library opened is the one of these headers");
constexpr const char* PngFileName = "libpng16.so.16";

struct TPngWriter {
    decltype(&png_image_write_to_file) WriteToFile = nullptr;
    std::string Failure; // why there is no writer
};

TPngWriter OpenPngWriter()
{
    TPngWriter writer;
    if (void* library = OpenOnDemandLibrary(PngFileName, writer.Failure)) {
        writer.WriteToFile = reinterpret_cast<decltype(writer.WriteToFile)>(dlsym(library, "png_image_write_to_file"));
        if (!writer.WriteToFile)
            writer.Failure = TakeLoaderError();
    }
    return writer;
}

const TPngWriter& PngWriter()
{
    static const TPngWriter writer = OpenPngWriter();
    return writer;
}
}

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
            Format("the image is %d by %d pixels with %zu bytes", image.Width, image.Height, image.Rgba.size())));
    const TPngWriter& writer = PngWriter();
    if (!writer.WriteToFile)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, writer.Failure));
    // libpng's simplified interface keeps its error handling (and its
    // longjmp) inside: a failure comes back as a result and a message.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGBA;
    if (!writer.WriteToFile(&png, path.c_str(), 0, image.Rgba.data(), static_cast<png_int_32>(image.RowBytes()), nullptr))
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, png.message));
}
