/*
 * Starts one X server before the program's tests and ends it after them, held in a static pointer
 * so that DisplayName can be asked without an instance.
 */
#include "XserverTestEnvironment.h"

#include "Forms.h"
#include "WindowSystem.h"

#include <cstdlib>
#include <exception>

std::unique_ptr<TXserverProcess> TXserverTestEnvironment::FServer;

TXserverTestEnvironment::TXserverTestEnvironment(std::vector<std::string> extraArguments)
    : FExtraArguments(std::move(extraArguments))
{
}

void TXserverTestEnvironment::SetUp()
{
    try {
        FServer = std::make_unique<TXserverProcess>(FExtraArguments);
    } catch (const std::exception& error) {
        // FAIL also returns from SetUp, so the setenv below is not reached with a null FServer.
        FAIL() << "cannot start an X server of the test's own: " << error.what();
    }
    ::setenv("DISPLAY", FServer->DisplayName().c_str(), 1);
}

void TXserverTestEnvironment::TearDown()
{
    // Whatever the tests left on screen goes while the server can still answer.
    if (Application)
        Application->DestroyComponents();
    CloseWindowSystem();
    FServer.reset();
}

std::string TXserverTestEnvironment::DisplayName() { return FServer ? FServer->DisplayName() : std::string(); }
