// PNG files on Windows through the Windows Imaging Component's PNG encoder,
// part of the system (there is no libpng for the target).
#include "PngFile.h"

#include "ComApartment.h"
#include "PanelMessages.h"
#include "SafeFileWrite.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {
// Names the step that failed and the system's code for why.
[[noreturn]] void Fail(const std::string& path, const char* step, HRESULT result)
{
    // HRESULT values print as eight hex digits, so E_FAIL reads "error 0x80004005". The cast gives
    // %lX the unsigned long it expects.
    throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path,
        Format("%s (error 0x%08lX)", step, static_cast<unsigned long>(result))));
}

void Check(const std::string& path, const char* step, HRESULT result)
{
    // FAILED looks only at the sign bit, so S_FALSE and other success codes pass.
    if (FAILED(result))
        Fail(path, step, result);
}

// The encoder takes blue, green, red, alpha: the system's own pixel order.
std::vector<BYTE> BgraOf(const TFrameImage& image)
{
    // The image is const, so the swap works on a copy. Bytes 0 and 2 of each four change places:
    // 10 20 30 40 becomes 30 20 10 40. The size must be a multiple of four, or i + 2 runs past the
    // end.
    std::vector<BYTE> bgra(image.Rgba.begin(), image.Rgba.end());
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

// The PNG file's bytes, encoded in memory: the file is written only once it is whole.
std::vector<std::uint8_t> Encode(const std::string& path, const TFrameImage& image)
{
    ComPtr<IWICImagingFactory> factory;
    // COM must already be usable on this thread. The pointers here are released when Encode
    // returns, before the caller's TComApartment ends.
    Check(path, "the imaging component is not available",
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory when its last reference goes.
    Check(path, "no stream in memory", CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ComPtr<IWICBitmapEncoder> encoder;
    Check(path, "no PNG encoder", factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    Check(path, "the PNG encoder cannot start", encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    Check(path, "the PNG encoder gives no frame", encoder->CreateNewFrame(&frame, nullptr));
    Check(path, "the PNG frame cannot start", frame->Initialize(nullptr));
    Check(path, "the PNG frame does not take the size",
        frame->SetSize(static_cast<UINT>(image.Width), static_cast<UINT>(image.Height)));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    Check(path, "the PNG frame does not take the pixel format", frame->SetPixelFormat(&format));
    // SetPixelFormat writes back the format the encoder will really use, and succeeds even when
    // that differs from the one asked for. The pixels below would then be read in the wrong
    // layout.
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
        Fail(path, "the PNG encoder does not keep 8-bit RGBA", E_FAIL);
    std::vector<BYTE> pixels = BgraOf(image);
    Check(path, "the pixels cannot be encoded",
        frame->WritePixels(static_cast<UINT>(image.Height), static_cast<UINT>(image.RowBytes()),
            static_cast<UINT>(pixels.size()), pixels.data()));
    // The frame must be committed before the encoder; the stream holds a complete PNG only after
    // both.
    Check(path, "the PNG frame cannot be finished", frame->Commit());
    Check(path, "the PNG file cannot be finished", encoder->Commit());

    STATSTG status {};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise have to be freed here.
    Check(path, "the encoded file's size is not known", stream->Stat(&status, STATFLAG_NONAME));
    std::vector<std::uint8_t> encoded(static_cast<std::size_t>(status.cbSize.QuadPart));
    // Encoding moved the stream's position, so it goes back to the start before reading.
    Check(path, "the encoded file cannot be read back", stream->Seek(LARGE_INTEGER {}, STREAM_SEEK_SET, nullptr));
    ULONG read = 0;
    Check(path, "the encoded file cannot be read back",
        stream->Read(encoded.data(), static_cast<ULONG>(encoded.size()), &read));
    // A short read can still return a success code, which Check lets through.
    if (read != encoded.size())
        Fail(path, "the encoded file cannot be read back whole", E_FAIL);
    return encoded;
}
}

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path,
            LayerMessage(TPanelMessageId::PngImageMalformed, image.Width, image.Height, image.Rgba.size())));
    // Declared before any COM call, so that it outlives every interface Encode uses.
    TComApartment com;
    if (!com.Usable())
        Fail(path, "COM cannot be initialised", com.Result());
    // Encode throws on failure, before anything at the path has been touched.
    const std::vector<std::uint8_t> encoded = Encode(path, image);
    if (std::string failure = WriteFileSafely(path, encoded); !failure.empty())
        throw EInOutError(LayerMessage(TPanelMessageId::PngWriteFailed, path, failure));
}
