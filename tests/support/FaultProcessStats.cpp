/*
 * Reads memory, processor time and open descriptors of a process from text and directory entries
 * under /proc, and this process's own heap use from malloc. The three /proc readers take a pid and
 * return -1 when its entry cannot be opened. Each call takes a fresh reading, so a test compares
 * two of them.
 */
#include "FaultProcessStats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <string>
#include <unistd.h>

std::int64_t ProcessStatusKiB(pid_t pid, const char* field)
{
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    std::int64_t value = -1;
    std::size_t length = std::strlen(field);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        // The colon must follow the name directly, so "Vm" does not match "VmRSS". From "VmRSS:
        // 1234 kB" strtoll skips the blanks, stops before the unit and yields 1234.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtoll(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

double ProcessCpuSeconds(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char buffer[1024] = {};
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // The command name may hold spaces and parentheses; fields resume after the last ')'.
    char* rest = std::strrchr(buffer, ')');
    if (!rest)
        return -1;
    // After ')' come state (field 3) ... utime (14) and stime (15).
    char* cursor = rest + 2;
    // Eleven steps, each past one space, take the cursor from field 3 to the start of field 14.
    for (int field = 3; field < 14; ++field) {
        cursor = std::strchr(cursor, ' ');
        if (!cursor)
            return -1;
        ++cursor;
    }
    char* end;
    unsigned long long utime = std::strtoull(cursor, &end, 10);
    unsigned long long stime = std::strtoull(end, nullptr, 10);
    // Both counts are in clock ticks: with 100 ticks a second, 150 + 50 gives 2.0 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int ProcessOpenFileCount(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    // The directory stream itself holds one while we count our own process.
    return pid == ::getpid() ? count - 1 : count;
}

std::int64_t HeapInUseKiB()
{
    struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so both
    // are needed.
    return static_cast<std::int64_t>((info.uordblks + info.hblkhd) / 1024);
}
