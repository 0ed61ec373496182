#include "ChildProcess.h"

#include "WaitUntil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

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

std::vector<char*> PointerArray(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A file with no name, gone with its last descriptor.
int AnonymousFile()
{
    int fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    char name[] = "/tmp/child-output-XXXXXX";
    fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot make a file for a child's output: " + std::string(strerror(errno)));
    unlink(name);
    return fd;
}

// Appends what the child has written to fd since the last call. pread leaves
// the offset the child writes at alone.
void CatchUp(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(into.size()));
        if (n > 0)
            into.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return;
    }
}

void CloseFile(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}

std::string TExitStatus::Describe() const
{
    if (Exited)
        return "exited with status " + std::to_string(Code);
    return "killed by signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")"
        + (CoreDumped ? ", core dumped" : "");
}

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& arguments,
    const TEnvironmentChanges& environment)
{
    FOutputFile = AnonymousFile();
    FErrorFile = AnonymousFile();
    // The child reports a failed exec through this pipe; a successful one closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        CloseFile(FOutputFile);
        CloseFile(FErrorFile);
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    }

    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<std::string> argumentStrings { program };
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentStrings = ChildEnvironment(environment);
    std::vector<char*> argv = PointerArray(argumentStrings);
    std::vector<char*> envp = PointerArray(environmentStrings);

    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
        // A test program that dies (an abort, a time-out's kill) takes its
        // children along: a private X server left behind would hold its
        // display number and memory for good. SIGTERM lets a server remove
        // its lock file and socket as it goes.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(FOutputFile, STDOUT_FILENO);
        dup2(FErrorFile, STDERR_FILENO);
        rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        setrlimit(RLIMIT_CORE, &unlimited);
        execvpe(program.c_str(), argv.data(), envp.data());
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got = FPid < 0 ? 0 : read(report[0], &error, sizeof error);
    if (FPid < 0)
        error = errno;
    close(report[0]);
    if (FPid < 0 || got == static_cast<ssize_t>(sizeof error)) {
        if (FPid > 0)
            Reap(0);
        FPid = -1;
        CloseFile(FOutputFile);
        CloseFile(FErrorFile);
        throw std::runtime_error("cannot start " + program + ": " + strerror(error));
    }
}

TChildProcess::~TChildProcess()
{
    if (Running()) {
        Kill(SIGKILL);
        Reap(0);
    }
    CloseFile(FOutputFile);
    CloseFile(FErrorFile);
}

bool TChildProcess::Reap(int options)
{
    if (FStatus || FPid < 0)
        return true;
    int status = 0;
    pid_t result;
    do
        result = waitpid(FPid, &status, options);
    while (result < 0 && errno == EINTR);
    if (result != FPid)
        return false;
    TExitStatus exit;
    exit.Exited = WIFEXITED(status);
    exit.Code = exit.Exited ? WEXITSTATUS(status) : -1;
    exit.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    exit.CoreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
    FStatus = exit;
    return true;
}

bool TChildProcess::Running() { return !Reap(WNOHANG); }

std::optional<TExitStatus> TChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // Short pauses: tests time how soon a program ends.
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    if (!WaitUntil([this] { return Reap(WNOHANG); }, timeout, pause))
        return std::nullopt;
    return FStatus;
}

void TChildProcess::Kill(int signal)
{
    if (FPid > 0 && !FStatus)
        kill(FPid, signal);
}

const std::string& TChildProcess::StandardOutput()
{
    CatchUp(FOutputFile, FOutput);
    return FOutput;
}

const std::string& TChildProcess::StandardError()
{
    CatchUp(FErrorFile, FError);
    return FError;
}

std::string ProjectProgramPath(const std::string& name)
{
#ifdef GLPANEL_BINARY_DIR
    return std::string(GLPANEL_BINARY_DIR) + "/" + name;
#else
    return name;
#endif
}

TEnvironmentChanges OnDisplay(const std::string& display)
{
    TEnvironmentChanges changes = LeakCheckerOptions();
    changes["DISPLAY"] = display;
    return changes;
}

TEnvironmentChanges LeakCheckerOptions()
{
    TEnvironmentChanges changes;
    // Under the leak checker (the sanitized suite sets LSAN_OPTIONS): the
    // list of suppressions used stays off the child's standard error, where
    // a leak report still lands; and thread-local storage goes unscanned,
    // because clang 14's checker misreads the dynamic TLS this C library
    // gives the GL driver and crashes at the exit of a program that rendered.
    if (const char* options = std::getenv("LSAN_OPTIONS"))
        changes["LSAN_OPTIONS"] = std::string(options) + ":print_suppressions=0:use_tls=0";
    return changes;
}
