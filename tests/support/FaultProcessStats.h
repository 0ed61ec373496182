// What /proc says about a process: memory, processor time, open files.
#pragma once

#include <cstdint>
#include <sys/types.h>

// A field of /proc/<pid>/status in kibibytes ("VmRSS", "VmHWM"); -1 when absent.
std::int64_t ProcessStatusKiB(pid_t pid, const char* field);
// utime + stime from /proc/<pid>/stat, in seconds.
double ProcessCpuSeconds(pid_t pid);
// The bytes this process's malloc has handed out and not had back, in kibibytes.
std::int64_t HeapInUseKiB();
// Entries of /proc/<pid>/fd.
int ProcessOpenFileCount(pid_t pid);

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
