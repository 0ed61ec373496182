/*
 * Spawns a program with its output and error on two pipes, follows it to its end, and reads facts
 * about processes from /proc. The constructor leaves non-blocking read ends; ReadOutput moves
 * their content into FOutput and FError, and Reap stores the exit status in FStatus once, after
 * which the pid is not waited for or signalled again. WaitForExit alternates the two until the
 * child ends or time runs out. The functions at the end take any pid and need no process object.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Drops every inherited entry that changes names, then adds those with a value, so no variable
// appears twice. With DISPLAY set to ":5" and LANG to nullopt, the old DISPLAY and LANG both go
// and "DISPLAY=:5" is appended.
std::vector<std::string> ChildEnvironment(const TEnvironmentChanges& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (!changes.count(name))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

// The pointers lead into the given strings, which must stay alive and unchanged while the array is
// used. The closing null is how argv and envp mark their end.
std::vector<char*> PointerArray(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void ClosePipe(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Appends what is available on fd without blocking; closes it at end of file.
void Drain(int& fd, std::string& into)
{
    char buffer[4096];
    while (fd >= 0) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            into.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            ClosePipe(fd);
        else if (errno == EAGAIN)
            return;
    }
}

}

std::string TExitStatus::Describe() const
{
    if (Exited)
        return "exited with status " + std::to_string(Code);
    return "killed by signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")";
}

TProgramProcess::TProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
    const TEnvironmentChanges& environment)
{
    int outputPipe[2];
    int errorPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(outputPipe[0]);
        close(outputPipe[1]);
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies on 1 and 2 lack the close-on-exec flag, so they survive into the program while
    // the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);

    std::vector<std::string> argumentStrings { program };
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentStrings = ChildEnvironment(environment);
    std::vector<char*> argv = PointerArray(argumentStrings);
    std::vector<char*> envp = PointerArray(environmentStrings);

    int failure = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the pipes would never reach end of file.
    close(outputPipe[1]);
    close(errorPipe[1]);
    FOutputPipe = outputPipe[0];
    FErrorPipe = errorPipe[0];
    fcntl(FOutputPipe, F_SETFL, O_NONBLOCK);
    fcntl(FErrorPipe, F_SETFL, O_NONBLOCK);
    // posix_spawn returns the error number itself rather than setting errno. The destructor does
    // not run when a constructor throws, so the pipes are closed here.
    if (failure != 0) {
        FPid = -1;
        ClosePipe(FOutputPipe);
        ClosePipe(FErrorPipe);
        throw std::runtime_error("cannot start " + program + ": " + strerror(failure));
    }
}

TProgramProcess::~TProgramProcess()
{
    // Running has already reaped a child that ended. Otherwise the blocking Reap after SIGKILL
    // keeps it from staying behind as a zombie.
    if (Running()) {
        Kill(SIGKILL);
        Reap(0);
    }
    ClosePipe(FOutputPipe);
    ClosePipe(FErrorPipe);
}

// Returns true once the status is known or there is no child. With WNOHANG it asks and returns at
// once; with 0 it blocks until the child ends.
bool TProgramProcess::Reap(int options)
{
    if (FStatus || FPid < 0)
        return true;
    int status = 0;
    pid_t result;
    do
        result = waitpid(FPid, &status, options);
    while (result < 0 && errno == EINTR);
    // With WNOHANG, waitpid gives 0 while the child still runs.
    if (result != FPid)
        return false;
    TExitStatus exit;
    exit.Exited = WIFEXITED(status);
    exit.Code = exit.Exited ? WEXITSTATUS(status) : -1;
    exit.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    FStatus = exit;
    return true;
}

bool TProgramProcess::Running() { return !Reap(WNOHANG); }

void TProgramProcess::ReadOutput(int timeoutMs)
{
    // poll ignores entries with a negative descriptor, so one closed pipe does not disturb waiting
    // on the other.
    pollfd fds[2] = { { FOutputPipe, POLLIN, 0 }, { FErrorPipe, POLLIN, 0 } };
    // With both pipes closed there is nothing to poll, and the sleep keeps WaitForExit from
    // spinning.
    if (FOutputPipe >= 0 || FErrorPipe >= 0)
        poll(fds, 2, timeoutMs);
    else if (timeoutMs > 0)
        usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    Drain(FOutputPipe, FOutput);
    Drain(FErrorPipe, FError);
}

std::optional<TExitStatus> TProgramProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // Reading while waiting keeps the child from blocking on a full pipe, which would stop it
        // from ever ending.
        ReadOutput(10);
    }
    // The child is gone, but what it wrote last may still sit in the pipes
    // (or in a grandchild that holds them open: read for a moment at most).
    auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while ((FOutputPipe >= 0 || FErrorPipe >= 0) && std::chrono::steady_clock::now() < drainDeadline)
        ReadOutput(10);
    return FStatus;
}

void TProgramProcess::Kill(int signal)
{
    // Once FStatus is set the pid has been reaped and may belong to another process.
    if (FPid > 0 && !FStatus)
        kill(FPid, signal);
}

const std::string& TProgramProcess::StandardOutput()
{
    // Takes in what is waiting on both pipes without a pause. The returned reference is to the
    // member, so its text grows with later reads.
    ReadOutput(0);
    return FOutput;
}

const std::string& TProgramProcess::StandardError()
{
    ReadOutput(0);
    return FError;
}

double CpuSecondsUsedBy(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name (field 2) is in parentheses and may hold spaces.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        throw std::runtime_error("cannot read /proc/" + std::to_string(pid) + "/stat");
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state (3), ..., utime (14), stime (15).
    unsigned long long utime = 0, stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::stoull(field);
        if (number == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string MemoryMapOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/maps");
    if (!file)
        throw std::runtime_error("cannot read /proc/" + std::to_string(pid) + "/maps");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> MappedFilesMatching(pid_t pid, const std::vector<std::string>& fragments)
{
    std::vector<std::string> matches;
    std::istringstream lines(MemoryMapOf(pid));
    std::string line;
    while (std::getline(lines, line)) {
        // Mappings without a slash, such as anonymous memory or [heap], have no file path and are
        // passed over.
        std::size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        // The search starts at the path, so a fragment cannot match the address columns. The break
        // adds a line once even if several fragments fit, but a file mapped in several pieces
        // appears once per matching line.
        for (const auto& fragment : fragments)
            if (line.find(fragment, path) != std::string::npos) {
                matches.push_back(line.substr(path));
                break;
            }
    }
    return matches;
}
