// PNG files on Windows, where there is no libpng for the target: the image
// data goes into stored (uncompressed) deflate blocks, which every PNG
// reader takes; only the file is larger.
#include "PngFile.h"

#include "Messages.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {
const std::array<std::uint32_t, 256>& CrcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::size_t crcStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = crcStart; i < out.size(); ++i)
        crc = CrcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    PutBigEndian(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks (at most 65535 bytes each) with its Adler-32.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out { 0x78, 0x01 };
    std::size_t done = 0;
    do {
        std::size_t length = std::min<std::size_t>(65535, raw.size() - done);
        bool last = done + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
            raw.begin() + static_cast<std::ptrdiff_t>(done + length));
        done += length;
    } while (done < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}
}

void WritePngFile(const std::string& path, const TFrameImage& image)
{
    if (image.Width <= 0 || image.Height <= 0 || image.Rgba.size() != image.RowBytes() * image.Height)
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path,
            Format("the image is %d by %d pixels with %zu bytes", image.Width, image.Height, image.Rgba.size())));
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.Width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.Height));
    header.insert(header.end(), { 8, 6, 0, 0, 0 }); // 8 bits, RGBA, deflate, no filter method, no interlace
    // Each row starts with its filter type, 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve((image.RowBytes() + 1) * static_cast<std::size_t>(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = image.Rgba.data() + static_cast<std::size_t>(y) * image.RowBytes();
        raw.insert(raw.end(), row, row + image.RowBytes());
    }
    std::vector<std::uint8_t> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size())
        throw EInOutError(LayerMessage(TMessageId::PngWriteFailed, path, "the file cannot be written"));
}
