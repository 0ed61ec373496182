// What /proc says about a process: processor time, memory, the files it has
// mapped and open.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// User plus system time from /proc/<pid>/stat, in seconds. Throws
// std::runtime_error when the process cannot be read.
double ProcessCpuSeconds(pid_t pid);
// A field of /proc/<pid>/status in kibibytes ("VmRSS", "VmHWM"); -1 when absent.
std::int64_t ProcessStatusKiB(pid_t pid, const char* field);
// The bytes this process's malloc has handed out and not had back, in kibibytes.
std::int64_t HeapInUseKiB();
// Entries of /proc/<pid>/fd.
int ProcessOpenFileCount(pid_t pid);
// The process's memory map, /proc/<pid>/maps, as text. Throws
// std::runtime_error when it cannot be read.
std::string MemoryMapOf(pid_t pid);
// Lines of the memory map that map a file whose name contains one of the
// fragments (the shared libraries loaded that way, say).
std::vector<std::string> MappedFilesMatching(pid_t pid, const std::vector<std::string>& fragments);

// Whether resident memory can show a leak: AddressSanitizer's quarantine
// keeps freed blocks resident, so there the leak checker has to tell instead.
constexpr bool ResidentMemoryShowsLeaks()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}
