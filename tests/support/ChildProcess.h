// A program run as a child process, watched from outside: started with its
// output captured and its environment changed, awaited under a time limit,
// and how it ended (status, signal, core dump).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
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
    bool CoreDumped = false;
    std::string Describe() const;
};

class TChildProcess {
public:
    // Starts program (a path, or a name looked up in PATH) with arguments.
    // Standard input is /dev/null; standard output and error go to files of
    // this object's own, so a chatty child never blocks on a full pipe. Core
    // dumps are allowed, so CoreDumped can tell a crash. Throws
    // std::runtime_error naming the program when it cannot be started. The
    // child is killed when the thread that started it ends (the test
    // program dying included).
    explicit TChildProcess(const std::string& program, const std::vector<std::string>& arguments = {},
        const TEnvironmentChanges& environment = {});
    // Kills the child if it still runs, and reaps it.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    bool Running();

    // Waits until the child ends (its status) or the timeout passes (nullopt).
    std::optional<TExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    // Sends a signal, unless the child has already ended.
    void Kill(int signal = SIGKILL);

    // Everything the child has written so far.
    const std::string& StandardOutput();
    const std::string& StandardError();

private:
    bool Reap(int options);

    pid_t FPid = -1;
    int FOutputFile = -1;
    int FErrorFile = -1;
    std::string FOutput;
    std::string FError;
    std::optional<TExitStatus> FStatus;
};

// Where the build puts a program of the project ("Project1", "CubeDemo").
std::string ProjectProgramPath(const std::string& name);

// The environment change that points a child at an X display, with
// LeakCheckerOptions.
TEnvironmentChanges OnDisplay(const std::string& display);
// Under the leak checker, keeps the checker's own notes off a child's
// standard error and lets it run at the child's exit (see ChildProcess.cpp);
// no change otherwise.
TEnvironmentChanges LeakCheckerOptions();
