// WriteFileSafely's calls on POSIX systems.
#include "FileSystemCalls.h"

#include "SysUtils.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

const char* const PathSeparators = "/";

namespace {
std::string SystemReason(int error) { return std::strerror(error); }

// The file a symbolic link finally names, or the path itself.
std::string LinkTarget(const std::string& path)
{
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A FIFO whose reader has gone would end the process with SIGPIPE: the
// write is to fail with EPIPE instead. The signal is held for the call and
// one it raised is taken before it is let through again.
class TSigpipeHeld {
public:
    TSigpipeHeld()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOuterMask);
        sigset_t pending;
        FAlreadyPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~TSigpipeHeld()
    {
        if (FRaised && !FAlreadyPending) {
            timespec none {};
            sigtimedwait(&FPipe, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &FOuterMask, nullptr);
    }
    TSigpipeHeld(const TSigpipeHeld&) = delete;
    TSigpipeHeld& operator=(const TSigpipeHeld&) = delete;
    void Raised() { FRaised = true; }

private:
    sigset_t FPipe;
    sigset_t FOuterMask;
    bool FAlreadyPending = false;
    bool FRaised = false;
};
}

TPathTarget PathTarget(const std::string& path)
{
    TPathTarget target;
    target.Path = path;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return target;
    target.Path = LinkTarget(path);
    if (S_ISDIR(status.st_mode))
        target.Kind = TPathKind::Folder;
    else if (S_ISREG(status.st_mode))
        target.Kind = TPathKind::RegularFile;
    else
        target.Kind = TPathKind::Device;
    target.Writable = target.Kind != TPathKind::RegularFile
        || faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) == 0;
    return target;
}

TOutputFile TOutputFile::CreateNew(const std::string& path, const std::string& permissionsOf)
{
    // Made as any new file is (the umask applies) unless it takes another's place.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    TOutputFile file(fd);
    if (fd < 0) {
        file.FNameTaken = errno == EEXIST;
        file.Failed("a temporary file cannot be made beside it");
        return file;
    }
    struct stat model {};
    if (!permissionsOf.empty() && stat(permissionsOf.c_str(), &model) == 0) {
        // Only root or the owner may hand a file over: otherwise it stays ours.
        (void)!fchown(fd, model.st_uid, model.st_gid);
        if (fchmod(fd, model.st_mode & 07777) != 0) {
            file.Failed("the temporary file cannot take the file's permissions");
            file.Close();
            unlink(path.c_str());
        }
    }
    return file;
}

TOutputFile TOutputFile::OpenExisting(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a reader, for ever if none comes.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    TOutputFile file(fd);
    if (fd < 0) {
        file.Failed(errno == ENXIO ? "nothing reads from it" : "it cannot be opened");
        return file;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        file.Failed("it cannot be written waiting for its reader");
    return file;
}

TOutputFile::TOutputFile(TOutputFile&& other) noexcept
    : FHandle(other.FHandle)
    , FNameTaken(other.FNameTaken)
    , FFailure(std::move(other.FFailure))
{
    other.FHandle = NoHandle;
}

TOutputFile::~TOutputFile() { Close(); }

bool TOutputFile::Failed(const char* step)
{
    FFailure = Format("%s: %s", step, SystemReason(errno));
    return false;
}

bool TOutputFile::WriteAll(std::span<const std::uint8_t> bytes)
{
    if (!FFailure.empty())
        return false;
    TSigpipeHeld sigpipe;
    while (!bytes.empty()) {
        ssize_t written = write(static_cast<int>(FHandle), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            sigpipe.Raised();
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return Failed("the bytes cannot be written");
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool TOutputFile::Flush() { return fsync(static_cast<int>(FHandle)) == 0 || Failed("the bytes cannot be flushed"); }

bool TOutputFile::Close()
{
    if (FHandle == NoHandle)
        return FFailure.empty();
    int fd = static_cast<int>(std::exchange(FHandle, NoHandle));
    // A file system that writes back late may report its failure only here.
    // (Linux has let go of the descriptor even when interrupted.)
    return close(fd) == 0 || errno == EINTR || Failed("the file cannot be closed");
}

bool ReplaceFileWith(const std::string& from, const std::string& to, std::string& failure)
{
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    failure = Format("the temporary file cannot be renamed over it: %s", SystemReason(errno));
    return false;
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }
