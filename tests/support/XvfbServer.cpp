#include "XvfbServer.h"

#include "WaitUntil.h"

#include "Forms.h"
#include "WindowSystem.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr auto StartLimit = std::chrono::seconds(20);

bool DisplayNumberTaken(int number)
{
    struct stat info;
    std::string n = std::to_string(number);
    return stat(("/tmp/.X" + n + "-lock").c_str(), &info) == 0 || stat(("/tmp/.X11-unix/X" + n).c_str(), &info) == 0;
}
}

TXvfbServer::TXvfbServer(const std::vector<std::string>& extraArguments)
{
    // The pid spreads parallel test processes apart so they rarely race for
    // the same number.
    const int first = 300 + static_cast<int>(getpid() % 400) * 4;
    for (int number = first; number < first + 200; ++number) {
        if (DisplayNumberTaken(number))
            continue;
        std::string name = ":" + std::to_string(number);
        // -displayfd 1: the server writes its display number to its standard
        // output once it accepts connections.
        std::vector<std::string> arguments { name, "-screen", "0", "1280x1024x24", "-noreset", "-dpi", "96",
            "-nolisten", "tcp", "-displayfd", "1" };
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        auto server = std::make_unique<TChildProcess>("Xvfb", arguments);
        auto ready = [&] { return server->StandardOutput().find('\n') != std::string::npos; };
        // Which of the two ended the wait, if either, is asked next.
        (void)WaitUntil([&] { return ready() || !server->Running(); }, StartLimit);
        if (ready()) {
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

TXvfbServer::~TXvfbServer() { Kill(); }

void TXvfbServer::Kill()
{
    if (!FServer)
        return;
    FServer->Kill(SIGTERM);
    if (!FServer->WaitForExit(std::chrono::seconds(3)))
        FServer->Kill(SIGKILL);
    FServer.reset();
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

std::unique_ptr<TXvfbServer> TXvfbEnvironment::FServer;

TXvfbEnvironment::TXvfbEnvironment(std::vector<std::string> extraArguments)
    : FExtraArguments(std::move(extraArguments))
{
}

void TXvfbEnvironment::SetUp()
{
    try {
        FServer = std::make_unique<TXvfbServer>(FExtraArguments);
    } catch (const std::exception& error) {
        FAIL() << "cannot start an X server of the test's own: " << error.what();
    }
    FDisplay = std::make_unique<TDisplayOverride>(FServer->DisplayName());
}

void TXvfbEnvironment::TearDown()
{
    // Whatever the tests left on screen goes while the server can still answer.
    if (Application)
        Application->DestroyComponents();
    CloseWindowSystem();
    FDisplay.reset();
    FServer.reset();
}

std::string TXvfbEnvironment::DisplayName() { return FServer ? FServer->DisplayName() : std::string(); }
