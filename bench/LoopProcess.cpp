/*
 * Runs a child with its standard input and output on pipes and exchanges single lines with it.
 * Commands go out through Send, and Answer gathers what comes back in FPending until a newline
 * completes a line. The child's standard error goes to a temporary file, read back only to fill in
 * exception messages.
 */
#include "LoopProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {
void ApplyEnvironment(const TEnvironmentChanges& environment)
{
    for (const auto& [name, value] : environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
}

TLoopProcess::TLoopProcess(const std::string& program, const TEnvironmentChanges& environment)
    : FProgram(program)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these ends out of children started later, where a stray copy of a write
    // end would hide end of file from the reader. The dup2 copies in the child do not inherit the
    // flag.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes for " + program + ": " + std::strerror(errno));
    char errorName[] = "/tmp/glpanel-bench-loop-XXXXXX";
    FErrorFile = mkostemp(errorName, O_CLOEXEC);
    // The name goes at once; the open descriptors keep the file itself until the last is closed.
    if (FErrorFile >= 0)
        unlink(errorName);
    FPid = fork();
    if (FPid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        if (FErrorFile >= 0)
            dup2(FErrorFile, STDERR_FILENO);
        ApplyEnvironment(environment);
        execl(program.c_str(), program.c_str(), "serve", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the child's output end closed, read reports end of file once the
    // child has gone.
    close(toChild[0]);
    close(fromChild[1]);
    FToChild = toChild[1];
    FFromChild = fromChild[0];
    if (FPid < 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(errno));
}

TLoopProcess::~TLoopProcess()
{
    if (FToChild >= 0) {
        static const char quit[] = "quit\n";
        // A write to a child that has ended then fails with an error instead of killing the
        // benchmark by signal.
        signal(SIGPIPE, SIG_IGN);
        (void)!write(FToChild, quit, sizeof quit - 1);
        close(FToChild);
    }
    if (FPid > 0) {
        int status = 0;
        bool ended = false;
        // 300 tries 10 ms apart give the child about 3 s before SIGKILL.
        for (int tries = 0; tries < 300 && !ended; ++tries) {
            ended = waitpid(FPid, &status, WNOHANG) == FPid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &status, 0);
        }
    }
    if (FFromChild >= 0)
        close(FFromChild);
    if (FErrorFile >= 0)
        close(FErrorFile);
}

void TLoopProcess::Send(const std::string& command)
{
    std::string line = command + "\n";
    signal(SIGPIPE, SIG_IGN);
    if (write(FToChild, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error(FProgram + " no longer takes commands" + ErrorOutput());
}

std::string TLoopProcess::Answer(std::chrono::milliseconds limit)
{
    // Fixed once, so output arriving in pieces does not extend the limit.
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto newline = FPending.find('\n');
        if (newline != std::string::npos) {
            std::string line = FPending.substr(0, newline);
            // Bytes after the newline stay for the next call: "12 0.3\n7" returns "12 0.3" and
            // keeps "7".
            FPending.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error(FProgram + " did not answer within " + std::to_string(limit.count()) + " ms"
                + ErrorOutput());
        pollfd p { FFromChild, POLLIN, 0 };
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        ssize_t got = read(FFromChild, buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error(FProgram + " ended without answering" + ErrorOutput());
        FPending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string TLoopProcess::ErrorOutput() const
{
    if (FErrorFile < 0)
        return "";
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    // pread leaves alone the file offset, which the child shares and writes at.
    for (off_t at = 0; (got = pread(FErrorFile, buffer, sizeof buffer, at)) > 0 && text.size() < 4096; at += got)
        text.append(buffer, static_cast<std::size_t>(got));
    return text.empty() ? "" : " (its standard error: " + text + ")";
}
