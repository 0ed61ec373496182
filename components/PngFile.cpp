#include "PngFile.h"

#include "OnDemandLibrary.h"
#include "PanelMessages.h"
#include "SafeFileWrite.h"

#include <png.h>

#include <string>
#include <vector>

namespace {
// Opened at the first file written: most runs never write one.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the library opened is the one of these headers");
constexpr const char* PngFileName = "libpng16.so.16";

struct TPngWriter {
    decltype(&png_image_write_to_memory) WriteToMemory = nullptr;
    std::string Failure; // why there is no writer
};

TPngWriter OpenPngWriter()
{
    TPngWriter writer;
    if (void* library = OpenOnDemandLibrary(PngFileName, writer.Failure)) {
        writer.WriteToMemory =
            reinterpret_cast<decltype(writer.WriteToMemory)>(dlsym(library, "png_image_write_to_memory"));
        if (!writer.WriteToMemory)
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
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path,
            LayerMessage(TPanelMessageId::PngImageMalformed, image.Width, image.Height, image.Rgba.size())));
    const TPngWriter& writer = PngWriter();
    if (!writer.WriteToMemory)
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path, writer.Failure));
    // libpng's simplified interface keeps its error handling (and its
    // longjmp) inside: a failure comes back as a result and a message. Its
    // own file writer removes the path when it fails, whatever was there:
    // the file is encoded in memory and written safely instead.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGBA;
    const auto rowStride = static_cast<png_int_32>(image.RowBytes());
    // Room for the worst case, so the image is compressed once.
    std::vector<std::uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t size = encoded.size();
    if (!writer.WriteToMemory(&png, encoded.data(), &size, 0, image.Rgba.data(), rowStride, nullptr))
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path, png.message));
    encoded.resize(size);
    if (std::string failure = WriteFileSafely(path, encoded); !failure.empty())
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path, failure));
}
