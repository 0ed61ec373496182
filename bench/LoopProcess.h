// A loop program of the benchmark run as a child in its 'serve' mode,
// driven line by line through its standard input and output.
#pragma once

#include "ChildProcess.h"

#include <sys/types.h>

#include <chrono>
#include <string>

class TLoopProcess {
public:
    // Starts `program serve` with the environment changed. Throws
    // std::runtime_error naming the program when it cannot be started.
    TLoopProcess(const std::string& program, const TEnvironmentChanges& environment);
    // Asks the child to quit, and kills it when it does not in time.
    ~TLoopProcess();
    TLoopProcess(const TLoopProcess&) = delete;
    TLoopProcess& operator=(const TLoopProcess&) = delete;

    pid_t Pid() const { return FPid; }

    // Sends one command line without waiting for the answer.
    void Send(const std::string& command);
    // The next answer line. Throws std::runtime_error naming the program and
    // quoting its standard error when none comes within `limit`.
    std::string Answer(std::chrono::milliseconds limit);

private:
    std::string ErrorOutput() const;

    std::string FProgram;
    pid_t FPid = -1;
    int FToChild = -1;
    int FFromChild = -1;
    int FErrorFile = -1;
    std::string FPending;
};
