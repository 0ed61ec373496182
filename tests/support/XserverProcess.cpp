/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor
 * forks, the child execs the server with the pipe's write end, and the parent waits in
 * ReadDisplayNumber for a whole line. FPid holds the process from the fork until Kill has finished
 * with it, and the destructor relies on it to end the server.
 */
#include "XserverProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int StartTimeoutMs = 10000;

// Reads the display number Xvfb writes once it is ready, up to the newline.
std::string ReadDisplayNumber(int fd, pid_t server)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p { fd, POLLIN, 0 };
        int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            // Read byte by byte up to the newline: '4', '2', newline gives "42", which the
            // constructor turns into ":42".
            char c;
            ssize_t n = ::read(fd, &c, 1);
            if (n <= 0)
                break;
            if (c == '\n')
                return number;
            number.push_back(c);
            continue;
        }
        int status;
        if (::waitpid(server, &status, WNOHANG) == server)
            throw std::runtime_error("Xvfb exited before reporting its display");
    }
    throw std::runtime_error("Xvfb did not report a display within 10 s");
}
}

TXserverProcess::TXserverProcess(const std::vector<std::string>& extraArguments)
{
    int fds[2];
    // Close-on-exec keeps both ends out of other programs this process starts; the child lifts it
    // for the write end only.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> arguments { "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
        "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset" };
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());

    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The write end must survive exec; Xvfb's own chatter is not ours to show.
        ::fcntl(fds[1], F_SETFD, 0);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Set before the wait, because a constructor that throws never gets its destructor run, and
    // the Kill in the handler needs the pid.
    FPid = pid;
    try {
        FDisplayName = ":" + ReadDisplayNumber(fds[0], pid);
    } catch (...) {
        ::close(fds[0]);
        Kill();
        throw;
    }
    ::close(fds[0]);
}

TXserverProcess::~TXserverProcess() { Kill(); }

void TXserverProcess::Kill()
{
    if (FPid <= 0)
        return;
    // A clean stop removes the server's lock file and socket; SIGKILL would leave them behind.
    ::kill(FPid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status;
    // waitpid gives 0 while the server still runs and reaps it once it has ended, so no zombie
    // stays behind.
    while (::waitpid(FPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, &status, 0);
            break;
        }
        ::usleep(2000);
    }
    // Makes a later call, such as the destructor's after an explicit Kill, return at once.
    FPid = -1;
}
