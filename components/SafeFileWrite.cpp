#include "SafeFileWrite.h"

#include "FileSystemCalls.h"
#include "SysUtils.h"

#include <random>

namespace {
// Beside the target, so the rename stays within one file system; hidden
// where a leading dot hides, and told apart from another writer's by chance.
// Of a long name only the start is kept: the temporary name must fit where
// the target's did.
std::string TemporaryPathBeside(const std::string& path, std::uint32_t salt)
{
    constexpr std::size_t KeptNameBytes = 200;
    std::size_t folderEnd = path.find_last_of(PathSeparators);
    std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart, KeptNameBytes) + Format(".%08x.tmp", salt);
}

std::string WriteThrough(TOutputFile& file, std::span<const std::uint8_t> bytes, bool flush)
{
    if (!file.WriteAll(bytes) || (flush && !file.Flush()) || !file.Close())
        return file.Failure();
    return {};
}

std::string WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    TOutputFile file = TOutputFile::OpenExisting(path);
    if (!file.Opened())
        return file.Failure();
    return WriteThrough(file, bytes, false);
}

std::string WriteBesideAndRename(const TPathTarget& target, std::span<const std::uint8_t> bytes)
{
    const std::string permissionsOf = target.Kind == TPathKind::RegularFile ? target.Path : std::string();
    std::random_device random;
    // A name another writer took at the same moment is only tried again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = TemporaryPathBeside(target.Path, random());
        TOutputFile file = TOutputFile::CreateNew(temporary, permissionsOf);
        if (file.NameTaken())
            continue;
        if (!file.Opened())
            return file.Failure();
        std::string failure = WriteThrough(file, bytes, true);
        if (failure.empty() && ReplaceFileWith(temporary, target.Path, failure))
            return {};
        file.Close();
        RemoveFile(temporary);
        return failure;
    }
    return "no unused name for a temporary file beside it";
}
}

std::string WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    TPathTarget target = PathTarget(path);
    switch (target.Kind) {
    case TPathKind::Folder:
        return "it is a folder";
    case TPathKind::Device:
        return WriteInPlace(target.Path, bytes);
    case TPathKind::RegularFile:
        if (!target.Writable)
            return "the file is read-only";
        break;
    case TPathKind::Absent:
        break;
    }
    return WriteBesideAndRename(target, bytes);
}
