#include "ProcessXServer.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool DisplayNumberTaken(int number)
{
    struct stat info;
    std::string n = std::to_string(number);
    return stat(("/tmp/.X" + n + "-lock").c_str(), &info) == 0
        || stat(("/tmp/.X11-unix/X" + n).c_str(), &info) == 0;
}

}

TPrivateXServer::TPrivateXServer()
{
    // Numbers far above the ones people start by hand; the pid spreads
    // parallel test processes apart so they rarely race for the same one.
    const int first = 300 + static_cast<int>(getpid() % 400) * 4;
    for (int number = first; number < first + 200; ++number) {
        if (DisplayNumberTaken(number))
            continue;
        std::string name = ":" + std::to_string(number);
        // -displayfd 1: the server writes its display number to its standard
        // output once it accepts connections.
        auto server = std::make_unique<TProgramProcess>("/usr/bin/Xvfb",
            std::vector<std::string> { name, "-screen", "0", "1280x1024x24", "-noreset", "-dpi", "96",
                "-nolisten", "tcp", "-displayfd", "1" });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && server->Running()
            && server->StandardOutput().find('\n') == std::string::npos)
            usleep(10000);
        if (server->StandardOutput().find('\n') != std::string::npos) {
            FServer = std::move(server);
            FDisplayName = name;
            return;
        }
        if (server->Running())
            throw std::runtime_error("Xvfb " + name + " did not become ready within 20 s: " + server->StandardError());
        // Another process took the number between the check and the start.
    }
    throw std::runtime_error("no free display number for a private Xvfb");
}

TPrivateXServer::~TPrivateXServer()
{
    FServer->Kill(SIGTERM);
    if (!FServer->WaitForExit(std::chrono::seconds(5)))
        FServer->Kill(SIGKILL);
}
