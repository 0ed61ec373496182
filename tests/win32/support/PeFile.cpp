/*
 * Reads the section names, the imported DLLs and the debug link straight from a 32-bit PE file's
 * bytes, without loading the program. ReadPeFile takes the whole file into TBytes, whose checked
 * reads give 0 or an empty string outside the file, and follows the headers to the section table.
 * The sections must be gathered before the imports, since import addresses are those of the mapped
 * image and need the table to become file offsets.
 */
#include "PeFile.h"

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace {
class TBytes {
public:
    explicit TBytes(std::string bytes)
        : FBytes(std::move(bytes))
    {
    }
    // Compares by subtraction because offset + size could wrap round. In a file of 10 bytes,
    // offset 8 with size 4 fails, as 4 is more than the 2 left.
    bool Has(std::size_t offset, std::size_t size) const { return offset <= FBytes.size() && size <= FBytes.size() - offset; }
    std::uint32_t U32(std::size_t offset) const { return Has(offset, 4) ? Little(offset, 4) : 0; }
    std::uint16_t U16(std::size_t offset) const { return static_cast<std::uint16_t>(Has(offset, 2) ? Little(offset, 2) : 0); }
    // The NUL-terminated string at offset, at most `limit` bytes.
    std::string Text(std::size_t offset, std::size_t limit = 4096) const
    {
        // An offset just at the end gives an empty string; one beyond it would make substr throw.
        if (!Has(offset, 0))
            return {};
        std::size_t length = 0;
        while (length < limit && offset + length < FBytes.size() && FBytes[offset + length] != '\0')
            ++length;
        return FBytes.substr(offset, length);
    }

private:
    // Lowest byte first: 50 45 00 00 gives 0x00004550. Callers check the range beforehand.
    std::uint32_t Little(std::size_t offset, int size) const
    {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(FBytes[offset + static_cast<std::size_t>(i)]);
        return value;
    }
    std::string FBytes;
};

struct TSection {
    std::string Name;
    std::uint32_t Address = 0;
    std::uint32_t Size = 0;
    std::uint32_t FileOffset = 0;
};
}

TPeFile ReadPeFile(const std::string& unixPath)
{
    TPeFile pe;
    std::ifstream file(unixPath, std::ios::binary);
    TBytes bytes { std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()) };
    std::uint32_t header = bytes.U32(0x3C);
    // A file that is missing or empty reads as zeros and ends here, with Read still false.
    if (bytes.U16(0) != 0x5A4D || bytes.U32(header) != 0x00004550)
        return pe;
    std::size_t fileHeader = header + 4;
    int sectionCount = bytes.U16(fileHeader + 2);
    std::uint32_t symbols = bytes.U32(fileHeader + 8);
    std::uint32_t symbolCount = bytes.U32(fileHeader + 12);
    std::size_t optionalHeader = fileHeader + 20;
    std::size_t sectionTable = optionalHeader + bytes.U16(fileHeader + 16);
    // PE32: the data directories start 96 bytes in; the imports are the second.
    std::uint32_t imports = bytes.U16(optionalHeader) == 0x10B ? bytes.U32(optionalHeader + 96 + 8) : 0;
    // Names longer than 8 bytes are "/OFFSET" into the string table after the symbols.
    std::size_t strings = static_cast<std::size_t>(symbols) + static_cast<std::size_t>(symbolCount) * 18;

    std::vector<TSection> sections;
    for (int i = 0; i < sectionCount; ++i) {
        std::size_t entry = sectionTable + static_cast<std::size_t>(i) * 40;
        if (!bytes.Has(entry, 40))
            return pe;
        TSection section;
        // A name of exactly 8 bytes has no NUL after it, hence the limit.
        section.Name = bytes.Text(entry, 8);
        if (section.Name.size() > 1 && section.Name[0] == '/')
            section.Name = bytes.Text(strings + std::stoul(section.Name.substr(1)));
        section.Address = bytes.U32(entry + 12);
        // The size in memory and the size in the file may differ either way; the larger covers
        // addresses in both.
        section.Size = std::max(bytes.U32(entry + 8), bytes.U32(entry + 16));
        section.FileOffset = bytes.U32(entry + 20);
        sections.push_back(section);
        pe.Sections.push_back(section.Name);
        if (section.Name == ".gnu_debuglink")
            pe.DebugLink = bytes.Text(section.FileOffset);
    }
    // With a section at address 0x1000, size 0x200 and file offset 0x400, address 0x1010 becomes
    // 0x410. An address in no section gives the largest offset, which every TBytes read treats as
    // outside the file.
    auto offsetOf = [&](std::uint32_t address) -> std::size_t {
        for (const TSection& section : sections)
            if (address >= section.Address && address - section.Address < section.Size)
                return section.FileOffset + (address - section.Address);
        return static_cast<std::size_t>(-1);
    };
    // Import descriptors of 20 bytes, the DLL's name at 12; an empty one ends them.
    if (imports != 0) {
        for (std::size_t descriptor = offsetOf(imports); bytes.Has(descriptor, 20); descriptor += 20) {
            std::uint32_t name = bytes.U32(descriptor + 12);
            if (name == 0)
                break;
            pe.ImportedDlls.push_back(bytes.Text(offsetOf(name)));
        }
    }
    // Set only once the whole section table has been read; a table cut short returns earlier.
    pe.Read = true;
    return pe;
}
