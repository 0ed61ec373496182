// A program run as a child process on a given display, with its standard
// error captured and its end awaited under a deadline.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct TChildOutcome {
    bool Ended = false;     // false: still running at the deadline
    bool Exited = false;    // ended through exit (not a signal)
    int ExitStatus = -1;    // when Exited
    int Signal = 0;         // when killed by a signal
    bool CoreDumped = false;
    std::chrono::milliseconds Waited { 0 };
};

class TChildProcess {
public:
    // Starts `program` with DISPLAY set to `display`. Throws std::runtime_error
    // when the program cannot be started.
    TChildProcess(const std::string& program, const std::string& display,
        const std::vector<std::string>& arguments = {});
    // Kills the child if it is still running.
    ~TChildProcess();

    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Waits for the child to end, at most `limit`; collects its standard error meanwhile.
    TChildOutcome WaitFor(std::chrono::milliseconds limit);
    // Everything the child has written to standard error so far.
    const std::string& StandardError();
    void Kill();

private:
    void DrainStandardError(int waitMs);

    pid_t FPid = -1;
    int FErrorPipe = -1;
    std::string FError;
};

// Where the build puts a program of the project ("Project1", "CubeDemo").
std::string ProjectProgramPath(const std::string& name);
