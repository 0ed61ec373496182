// What a call raises, for tests that compare the message.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <string>

// The message of the exception of type E the call raises; empty when it raises none.
template <class E = Exception>
std::string RaisedMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const E& error) {
        return error.Message();
    }
    return {};
}
