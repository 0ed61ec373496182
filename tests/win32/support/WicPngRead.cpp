// ReadPngFile on Windows: the imaging component's PNG decoder, the
// counterpart of the encoder WritePngFile uses.
#include "PngRead.h"

#include "ComApartment.h"

#include <gtest/gtest.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <utility>

using Microsoft::WRL::ComPtr;

namespace {
// Reports a failed step as a non-fatal test failure with the file and the error code, then returns
// false so that the caller can stop there. ReadPngFile returns a value, which rules out the ASSERT
// macros.
bool Succeeded(HRESULT result, const std::string& path, const char* step)
{
    if (SUCCEEDED(result))
        return true;
    ADD_FAILURE() << path << ": " << step << " (error 0x" << std::hex << static_cast<unsigned long>(result) << ")";
    return false;
}
}

TFrameImage ReadPngFile(const std::string& path)
{
    // Declared before the COM pointers and so destroyed after them: they must release their
    // objects while COM is still available on this thread.
    TComApartment com;
    if (!com.Usable() && !Succeeded(com.Result(), path, "COM cannot be initialised"))
        return {};
    ComPtr<IWICImagingFactory> factory;
    if (!Succeeded(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)),
            path, "no imaging component"))
        return {};
    std::wstring widePath(path.begin(), path.end());
    ComPtr<IWICBitmapDecoder> decoder;
    if (!Succeeded(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                       WICDecodeMetadataCacheOnDemand, &decoder),
            path, "no decoder takes the file"))
        return {};
    GUID container {};
    if (!Succeeded(decoder->GetContainerFormat(&container), path, "no container format"))
        return {};
    // The decoder is chosen by the file's content, not its name: a JPEG called cube.png would open
    // without complaint and is caught here.
    if (!IsEqualGUID(container, GUID_ContainerFormatPng)) {
        ADD_FAILURE() << path << " is read, but not as a PNG file";
        return {};
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    // The || stops at the first failure, so frame is not used unless GetFrame has filled it.
    if (!Succeeded(decoder->GetFrame(0, &frame), path, "no first frame")
        || !Succeeded(frame->GetSize(&width, &height), path, "no size"))
        return {};
    // Whatever pixel format the file stores, the copy below gets four bytes a pixel.
    ComPtr<IWICBitmapSource> bgra;
    if (!Succeeded(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), &bgra), path,
            "not convertible to 8-bit RGBA"))
        return {};
    TFrameImage image;
    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    // RowBytes() takes no argument and works from the image itself, so the size is set first.
    image.Rgba.resize(image.RowBytes() * height);
    if (!Succeeded(bgra->CopyPixels(nullptr, static_cast<UINT>(image.RowBytes()), static_cast<UINT>(image.Rgba.size()),
                       image.Rgba.data()),
            path, "the pixels cannot be read"))
        return {};
    // The bytes come as blue, green, red, alpha and TFrameImage wants red first: pure red arrives
    // as 0, 0, 255, 255 and becomes 255, 0, 0, 255.
    for (std::size_t i = 0; i < image.Rgba.size(); i += 4)
        std::swap(image.Rgba[i], image.Rgba[i + 2]);
    return image;
}
