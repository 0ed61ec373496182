// WriteFileSafely's calls on Windows.
#include "FileSystemCalls.h"

#include "SysUtils.h"
#include "WindowsHeaders.h"

#include <algorithm>
#include <cctype>
#include <utility>

// Tells what a path names, writes and flushes files through a handle, and renames or deletes them,
// converting UTF-8 paths for the wide-character Win32 calls. A TOutputFile owns one handle from
// CreateNew or OpenExisting until Close or its destructor. Its first failure stays in FFailure and
// makes WriteAll refuse. Reasons come from GetLastError, so they must be fetched before another
// system call replaces the code. CreateNew shares its file with nobody, so that file must be
// closed before ReplaceFileWith can rename it.
const char* const PathSeparators = "/\\:";

namespace {
std::wstring WidePath(const std::string& path)
{
    // The first call only counts UTF-16 units: "é.png" is 6 bytes but 5 units. The length is
    // passed explicitly, so no terminator is counted. An empty path gives 0 and an empty string.
    int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// The system's words for the error, with its number.
std::string SystemReason(DWORD error)
{
    // With ALLOCATE_BUFFER the system stores the address of its own buffer here, hence the cast;
    // LocalFree releases it. If there is no message, text stays null and length 0.
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words(text ? text : "", length);
    LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied (error 5)".
    while (!words.empty() && (std::isspace(static_cast<unsigned char>(words.back())) || words.back() == '.'))
        words.pop_back();
    return words.empty() ? Format("error %lu", static_cast<unsigned long>(error))
                         : Format("%s (error %lu)", words, static_cast<unsigned long>(error));
}

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// \\.\ names a device (NUL, a pipe, a port) rather than a file.
bool InDeviceNamespace(const std::string& path)
{
    // The size test comes first because index 3 is read. \\.\NUL matches; \\server\share fails at
    // the third character.
    return path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')
        && path[2] == '.' && (path[3] == '\\' || path[3] == '/');
}
}

TPathTarget PathTarget(const std::string& path)
{
    TPathTarget target;
    target.Path = path;
    if (InDeviceNamespace(path)) {
        target.Kind = TPathKind::Device;
        return target;
    }
    const std::wstring wide = WidePath(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return target;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        target.Kind = TPathKind::Folder;
        return target;
    }
    target.Kind = TPathKind::RegularFile;
    // Only the read-only attribute counts here; a refusal by access rights shows when the file is
    // opened.
    target.Writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    // A reserved name (NUL, CON, COM1 ...) reaches a device from any folder.
    HANDLE probe = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // If the probe cannot be opened, the path stays a regular file.
    if (probe != INVALID_HANDLE_VALUE) {
        if (GetFileType(probe) != FILE_TYPE_DISK)
            target.Kind = TPathKind::Device;
        CloseHandle(probe);
    }
    return target;
}

TOutputFile TOutputFile::CreateNew(const std::string& path, const std::string& permissionsOf)
{
    // The new file's permissions come from its folder, as a new file's do;
    // permissionsOf has nothing more for it here.
    (void)permissionsOf;
    // CREATE_NEW fails if the name exists, so another file is never overwritten.
    HANDLE handle = CreateFileW(
        WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    TOutputFile file(reinterpret_cast<std::intptr_t>(handle));
    if (handle == INVALID_HANDLE_VALUE) {
        // Kept and set again because Failed reads the thread's last error for its text.
        DWORD error = GetLastError();
        file.FNameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        SetLastError(error);
        file.Failed("a temporary file cannot be made beside it");
    }
    return file;
}

TOutputFile TOutputFile::OpenExisting(const std::string& path)
{
    // OPEN_EXISTING neither creates nor truncates anything.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    TOutputFile file(reinterpret_cast<std::intptr_t>(handle));
    if (handle == INVALID_HANDLE_VALUE)
        file.Failed("it cannot be opened");
    return file;
}

// The source gives up its handle, or both destructors would close it.
TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : FHandle(std::exchange(other.FHandle, NoHandle))
    , FNameTaken(other.FNameTaken)
    , FFailure(std::move(other.FFailure))
{
}

TOutputFile::~TOutputFile() { Close(); }

// Always returns false, so callers can report and return in one expression.
bool TOutputFile::Failed(const char* step)
{
    FFailure = Format("%s: %s", step, SystemReason(GetLastError()));
    return false;
}

bool TOutputFile::WriteAll(std::span<const std::uint8_t> bytes)
{
    // This also stops a write to a file that never opened.
    if (!FFailure.empty())
        return false;
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        // Success with nothing written counts as a failure; otherwise the loop would never end.
        if (!WriteFile(HandleOf(FHandle), bytes.data(), chunk, &written, nullptr) || written == 0)
            return Failed("the bytes cannot be written");
        bytes = bytes.subspan(written);
    }
    return true;
}

bool TOutputFile::Flush() { return FlushFileBuffers(HandleOf(FHandle)) || Failed("the bytes cannot be flushed"); }

bool TOutputFile::Close()
{
    if (FHandle == NoHandle)
        return FFailure.empty();
    // The handle is cleared before the result is known, so the destructor does not close it a
    // second time.
    return CloseHandle(HandleOf(std::exchange(FHandle, NoHandle))) || Failed("the file cannot be closed");
}

bool ReplaceFileWith(const std::string& from, const std::string& to, std::string& failure)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy.
    // WRITE_THROUGH waits until the move has reached the disk.
    if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    failure = Format("the temporary file cannot be renamed over it: %s", SystemReason(GetLastError()));
    return false;
}

void RemoveFile(const std::string& path) { DeleteFileW(WidePath(path).c_str()); }
