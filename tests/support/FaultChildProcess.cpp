/*
 * Forks and execs a program with its standard error on a pipe, gathers that text in FError and
 * reports how the child ended. FPid is positive only until WaitFor or Kill has reaped the child,
 * and FErrorPipe turns to -1 once end of file is read, so both double as state flags. WaitFor
 * alternates between asking for the child's end and draining the pipe; StandardError drains what
 * is waiting without a pause.
 */
#include "FaultChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TChildProcess::TChildProcess(const std::string& program, const std::string& display,
    const std::vector<std::string>& arguments)
{
    if (::access(program.c_str(), X_OK) != 0)
        throw std::runtime_error("cannot run " + program + " (not built?)");
    int fds[2];
    // Close-on-exec drops both original ends when the program starts. The dup2 copy on standard
    // error does not inherit the flag, so that is the one end the program keeps, and the reader
    // sees end of file once no process holds a copy.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argvStrings { program };
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, STDOUT_FILENO);
        ::setenv("DISPLAY", display.c_str(), 1);
        // Let a crash leave a core where the system would, so CoreDumped can tell.
        rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_CORE, &unlimited);
        std::vector<char*> argv;
        for (auto& a : argvStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    FPid = pid;
    FErrorPipe = fds[0];
    ::fcntl(FErrorPipe, F_SETFL, O_NONBLOCK);
}

TChildProcess::~TChildProcess()
{
    Kill();
    if (FErrorPipe >= 0)
        ::close(FErrorPipe);
}

void TChildProcess::DrainStandardError(int waitMs)
{
    if (FErrorPipe < 0)
        return;
    pollfd p { FErrorPipe, POLLIN, 0 };
    if (::poll(&p, 1, waitMs) <= 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(FErrorPipe, buffer, sizeof buffer);
        if (n > 0) {
            FError.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A read of 0 means every write end is closed. The -1 makes later drains return at once
        // and tells WaitFor to sleep instead of polling.
        if (n == 0) {
            ::close(FErrorPipe);
            FErrorPipe = -1;
        }
        return;
    }
}

const std::string& TChildProcess::StandardError()
{
    DrainStandardError(0);
    return FError;
}

TChildOutcome TChildProcess::WaitFor(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    TChildOutcome outcome;
    auto start = Clock::now();
    auto deadline = start + limit;
    while (FPid > 0) {
        int status;
        pid_t done = ::waitpid(FPid, &status, WNOHANG);
        if (done == FPid) {
            // A reaped pid may be reused by the system, so it is forgotten here, before Kill or
            // the destructor could signal it.
            FPid = -1;
            outcome.Ended = true;
            outcome.Exited = WIFEXITED(status);
            outcome.ExitStatus = outcome.Exited ? WEXITSTATUS(status) : -1;
            outcome.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            outcome.CoreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
            break;
        }
        // Checked after waitpid, so even a limit of 0 asks once whether the child has ended.
        if (Clock::now() >= deadline)
            break;
        // Emptying the pipe between checks keeps a talkative child from blocking on a full one.
        // The 5 ms wait also paces the loop.
        DrainStandardError(5);
        if (FErrorPipe < 0)
            ::usleep(5000);
    }
    // Taken before the final drain, so Waited leaves out the up to 20 times 10 ms spent there.
    outcome.Waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // Whatever the child wrote before it ended.
    for (int i = 0; i < 20 && FErrorPipe >= 0; ++i)
        DrainStandardError(outcome.Ended ? 10 : 0);
    return outcome;
}

void TChildProcess::Kill()
{
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGKILL);
    int status;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
}

std::string ProjectProgramPath(const std::string& name)
{
#ifdef GLPANEL_BINARY_DIR
    return std::string(GLPANEL_BINARY_DIR) + "/" + name;
#else
    return name;
#endif
}
