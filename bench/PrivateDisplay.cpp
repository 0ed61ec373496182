/*
 * Starts an Xvfb and pairs it with the DISPLAY naming it; in a merge the later change wins.
 */
#include "PrivateDisplay.h"

#include "XvfbServer.h"

TPrivateDisplay PrivateXvfb()
{
    auto server = std::make_shared<TXvfbServer>();
    return { server, { { "DISPLAY", server->DisplayName() } } };
}

TEnvironmentChanges WithChanges(TEnvironmentChanges base, const TEnvironmentChanges& more)
{
    for (const auto& [name, value] : more)
        base[name] = value;
    return base;
}
