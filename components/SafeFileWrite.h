// Writing a whole file so that a failure never destroys what was at its path.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes to path. A regular file (or none) is replaced as editors do
// it: the bytes go to a new file beside it, which is flushed to storage and
// then renamed over the path, so a failure at any step leaves the old file
// as it was and removes only the new one. A device or FIFO is written in
// place and never removed or replaced; a folder or a read-only file is
// refused. Returns why it could not, or an empty string once written.
[[nodiscard]] std::string WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);
