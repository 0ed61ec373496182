// An X server of a test's own: started on a free display (Xvfb -displayfd),
// ended on demand or when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TXserverProcess {
public:
    // Starts Xvfb with the given extra arguments (e.g. {"-extension", "GLX"})
    // and waits until it accepts connections. Throws std::runtime_error
    // naming what went wrong when it cannot.
    explicit TXserverProcess(const std::vector<std::string>& extraArguments = {});
    ~TXserverProcess();

    TXserverProcess(const TXserverProcess&) = delete;
    TXserverProcess& operator=(const TXserverProcess&) = delete;

    // ":N"
    const std::string& DisplayName() const { return FDisplayName; }
    pid_t Pid() const { return FPid; }
    bool Running() const { return FPid > 0; }

    // Ends the server now: asked to stop (SIGTERM), killed if it lingers.
    // Its clients lose their connection either way.
    void Kill();

private:
    pid_t FPid = -1;
    std::string FDisplayName;
};
