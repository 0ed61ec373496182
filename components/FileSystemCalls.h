// The file system's calls WriteFileSafely is made of, one implementation a
// system: POSIX (posix/PosixFileSystemCalls.cpp) and Win32
// (win32/Win32FileSystemCalls.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The characters that end a path's folder part.
extern const char* const PathSeparators;

enum class TPathKind { Absent, RegularFile, Folder, Device };

// What a path names, a symbolic link followed.
struct TPathTarget {
    TPathKind Kind = TPathKind::Absent;
    // Where the bytes go: the path itself, or the file a link names (so
    // that the link stays a link).
    std::string Path;
    // False for a regular file this process may not write.
    bool Writable = true;
};

TPathTarget PathTarget(const std::string& path);

// A file open for writing, closed when the object goes. Every step returns
// false on failure and leaves the system's reason in Failure().
class TOutputFile {
public:
    // A new file, never an existing one (NameTaken() then). Where
    // permissionsOf names a file, the new one gets its permissions and,
    // where the system lets us, its owner: it is to take that file's place.
    static TOutputFile CreateNew(const std::string& path, const std::string& permissionsOf);
    // An existing file, device or FIFO, neither created nor emptied; a FIFO
    // that nothing reads is a failure instead of a wait for a reader.
    static TOutputFile OpenExisting(const std::string& path);

    TOutputFile(TOutputFile&& other) noexcept;
    TOutputFile& operator=(TOutputFile&&) = delete;
    TOutputFile(const TOutputFile&) = delete;
    ~TOutputFile();

    bool Opened() const { return FHandle != NoHandle; }
    bool NameTaken() const { return FNameTaken; }
    bool WriteAll(std::span<const std::uint8_t> bytes);
    // Down to the storage device, so the rename that follows cannot outlast the data.
    bool Flush();
    bool Close();
    const std::string& Failure() const { return FFailure; }

private:
    static constexpr std::intptr_t NoHandle = -1;
    explicit TOutputFile(std::intptr_t handle)
        : FHandle(handle)
    {
    }
    bool Failed(const char* step);

    std::intptr_t FHandle = NoHandle;
    bool FNameTaken = false;
    std::string FFailure;
};

// Renames from over to in one step: to is the old file or the new one, never neither.
bool ReplaceFileWith(const std::string& from, const std::string& to, std::string& failure);
void RemoveFile(const std::string& path);
