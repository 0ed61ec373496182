// PNG files on Windows through the Windows Imaging Component's PNG encoder,
// part of the system (there is no libpng for the target).
#include "PngFile.h"

#include "ComApartment.h"
#include "Messages.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {
std::wstring WidePath(const std::string& path)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// Names the step that failed and the system's code for why.
[[noreturn]] void Fail(const std::string& path, const char* step, HRESULT result)
{
    throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
        Format("%s (error 0x%08lX)", step, static_cast<unsigned long>(result))));
}

void Check(const std::string& path, const char* step, HRESULT result)
{
    if (FAILED(result))
        Fail(path, step, result);
}

// The encoder takes blue, green, red, alpha: the system's own pixel order.
std::vector<BYTE> BgraOf(const TFrameImage& image)
{
    std::vector<BYTE> bgra(image.Rgba.begin(), image.Rgba.end());
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

// created is set once the file is opened, which empties any file of that name.
void Encode(const std::string& path, const std::wstring& widePath, const TFrameImage& image, bool& created)
{
    ComPtr<IWICImagingFactory> factory;
    Check(path, "the imaging component is not available",
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
    ComPtr<IWICStream> stream;
    Check(path, "no stream for the file", factory->CreateStream(&stream));
    Check(path, "the file cannot be created", stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE));
    created = true;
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
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
        Fail(path, "the PNG encoder does not keep 8-bit RGBA", E_FAIL);
    std::vector<BYTE> pixels = BgraOf(image);
    Check(path, "the pixels cannot be encoded",
        frame->WritePixels(static_cast<UINT>(image.Height), static_cast<UINT>(image.RowBytes()),
            static_cast<UINT>(pixels.size()), pixels.data()));
    Check(path, "the PNG frame cannot be finished", frame->Commit());
    Check(path, "the PNG file cannot be finished", encoder->Commit());
}
}

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
            Format("the image is %d by %d pixels with %zu bytes", image.Width, image.Height, image.Rgba.size())));
    TComApartment com;
    if (!com.Usable())
        Fail(path, "COM cannot be initialised", com.Result());
    const std::wstring widePath = WidePath(path);
    bool created = false;
    try {
        Encode(path, widePath, image, created);
    } catch (const EInOutError&) {
        // Encode's objects are released by now and the file closed: no half-written file stays.
        if (created)
            DeleteFileW(widePath.c_str());
        throw;
    }
}
