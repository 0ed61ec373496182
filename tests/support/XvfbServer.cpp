#include "XvfbServer.h"

#include "WindowSystem.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TXvfbServer::TXvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (FPid < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it is ready for clients.
    std::string number;
    pollfd pfd { fds[0], POLLIN, 0 };
    while (poll(&pfd, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        FName = ":" + number;
}

TXvfbServer::~TXvfbServer()
{
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
}

TDisplayOverride::TDisplayOverride(const std::string& name)
{
    if (const char* old = std::getenv("DISPLAY")) {
        FHadValue = true;
        FOldValue = old;
    }
    if (name.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", name.c_str(), 1);
}

TDisplayOverride::~TDisplayOverride()
{
    if (FHadValue)
        setenv("DISPLAY", FOldValue.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

void TPrivateXServerEnvironment::SetUp()
{
    FServer = std::make_unique<TXvfbServer>();
    ASSERT_FALSE(FServer->Name().empty()) << "could not start an X server of the test's own (Xvfb -displayfd)";
    FDisplay = std::make_unique<TDisplayOverride>(FServer->Name());
}

void TPrivateXServerEnvironment::TearDown()
{
    // The widget layer's connection goes before its server does.
    CloseWindowSystem();
    FDisplay.reset();
    FServer.reset();
}
