#include "PngFile.h"

#include "LoaderError.h"
#include "Messages.h"

#include <png.h>

#include <dlfcn.h>

#include <string>

namespace {
// libpng is opened at the first file written rather than at start-up: every
// library loaded at start-up delays a rendering host's first frame, for
// files most runs never write.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the library opened is the one of these headers");
constexpr const char* PngFileName = "libpng16.so.16";

using TWriteToFile = decltype(&png_image_write_to_file);

// The writer, or null with why it cannot be had.
TWriteToFile PngWriter(std::string& why)
{
    static std::string failure;
    static const TWriteToFile writer = [] {
        // Local: its names stay out of the way of every library loaded after it.
        void* library = dlopen(PngFileName, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            failure = TakeLoaderError();
            return TWriteToFile {};
        }
        auto found = reinterpret_cast<TWriteToFile>(dlsym(library, "png_image_write_to_file"));
        if (!found)
            failure = TakeLoaderError();
        return found;
    }();
    why = failure;
    return writer;
}
}

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
            Format("the image is %d by %d pixels with %zu bytes", image.Width, image.Height, image.Rgba.size())));
    std::string why;
    TWriteToFile writeToFile = PngWriter(why);
    if (!writeToFile)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, why));
    // libpng's simplified interface keeps its error handling (and its
    // longjmp) inside: a failure comes back as a result and a message.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGBA;
    if (!writeToFile(&png, path.c_str(), 0, image.Rgba.data(), static_cast<png_int_32>(image.RowBytes()), nullptr))
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, png.message));
}
