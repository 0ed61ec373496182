// Child processes for tests that watch a program from outside: start it with
// its output captured, wait for it with a time limit, read what the kernel
// knows about it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Variables to set (a value) or remove (nullopt) in the child's environment;
// every other variable is inherited.
using TEnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct TExitStatus {
    bool Exited = false; // ended through exit or return from main
    int Code = -1;       // its status, when Exited
    int Signal = 0;      // the signal that ended it, otherwise
    std::string Describe() const;
};

class TProgramProcess {
public:
    // Starts program with arguments; standard output and error go to pipes
    // read by this object, standard input is /dev/null. Throws
    // std::runtime_error when the program cannot be started.
    TProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
        const TEnvironmentChanges& environment = {});
    // Kills the child if it still runs, and reaps it.
    ~TProgramProcess();
    TProgramProcess(const TProgramProcess&) = delete;
    TProgramProcess& operator=(const TProgramProcess&) = delete;

    pid_t Pid() const { return FPid; }
    bool Running();

    // Waits until the child ends or the timeout passes (nullopt), reading its
    // output meanwhile so a chatty child never blocks on a full pipe.
    std::optional<TExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    void Kill(int signal);

    // Everything the child has written so far.
    const std::string& StandardOutput();
    const std::string& StandardError();

private:
    void ReadOutput(int timeoutMs);
    bool Reap(int options);

    pid_t FPid = -1;
    int FOutputPipe = -1;
    int FErrorPipe = -1;
    std::string FOutput;
    std::string FError;
    std::optional<TExitStatus> FStatus;
};

// User plus system CPU time the process has used, from /proc/<pid>/stat.
double CpuSecondsUsedBy(pid_t pid);
// The process's memory map, /proc/<pid>/maps, as text.
std::string MemoryMapOf(pid_t pid);
// Lines of the memory map that map a file whose name contains one of the
// fragments (the shared libraries loaded that way, say).
std::vector<std::string> MappedFilesMatching(pid_t pid, const std::vector<std::string>& fragments);
