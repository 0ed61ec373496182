/// \file
/// Exceptions and string formatting shared by the whole widget layer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

/// The root of the exceptions the widget layer and the panel raise; the
/// application's loop catches them from handlers (TApplication::HandleException).
class Exception : public std::runtime_error {
public:
    /// An exception whose message is message.
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    /// The message, as a person reads it.
    std::string Message() const { return what(); }
};

/// Raised by controls asked for something their state does not allow
/// (a window handle without a parent window, say).
class EInvalidOperation : public Exception {
public:
    /// An exception whose message is message.
    using Exception::Exception;
};

/// Raised when the window system cannot be reached or refuses a request.
class EWindowSystemError : public Exception {
public:
    /// An exception whose message is message.
    using Exception::Exception;
};

/// Raised by the stored-layout reader; the message names object, property and line.
class EReadError : public Exception {
public:
    /// An exception whose message is message.
    using Exception::Exception;
};

/// Raised by the stored-layout writer for a state no layout can express.
class EWriteError : public Exception {
public:
    /// An exception whose message is message.
    using Exception::Exception;
};

/// Raised when a file cannot be written (or read); the message names it.
class EInOutError : public Exception {
public:
    /// An exception whose message is message.
    using Exception::Exception;
};

namespace detail {
inline const char* FormatArgument(const std::string& value) { return value.c_str(); }
template <class T>
T FormatArgument(T value)
{
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>, "Format takes numbers and strings");
    return value;
}
}

/// printf-style formatting that accepts std::string for %s; numbers and
/// pointers pass as they are, anything else does not compile. The text
/// formatted, or empty when the pattern formats nothing or is malformed.
template <class... Args>
std::string Format(const char* pattern, const Args&... args)
{
    int length = std::snprintf(nullptr, 0, pattern, detail::FormatArgument(args)...);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, detail::FormatArgument(args)...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
