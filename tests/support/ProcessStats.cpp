/*
 * Takes figures about a process from its /proc text files and, for the heap, from the allocator of
 * the calling process itself. CPU time and the memory map are read whole through ReadWhole, which
 * throws when the file cannot be opened; the status field and the descriptor count answer -1
 * instead. Nothing is cached, so two calls can be compared to see growth.
 */
#include "ProcessStats.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "AddressSanitizerBuild.h"
#ifdef GLPANEL_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {
std::string ProcFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
}

double ProcessCpuSeconds(pid_t pid)
{
    std::string path = ProcFile(pid, "stat");
    std::string text = ReadWhole(path);
    // The command name (field 2) is in parentheses and may hold spaces and
    // parentheses itself: the fields resume after the last ')'.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        throw std::runtime_error("cannot parse " + path);
    // Skips the ')' and the blank after it, so the stream begins at the state. For "42 (a) b) S 1
    // ..." the last ')' is the one after b, and the first field read is "S", number 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state (3), ..., utime (14), stime (15).
    unsigned long long utime = 0, stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::stoull(field);
        if (number == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::int64_t ProcessStatusKiB(pid_t pid, const char* field)
{
    std::ifstream file(ProcFile(pid, "status"));
    std::size_t length = std::strlen(field);
    std::string line;
    // The ':' has to follow the name at once, so "Vm" does not match "VmRSS:". From "VmRSS:  2048
    // kB" strtoll skips the blanks, stops at the unit and gives 2048. A file that did not open
    // ends the loop immediately.
    while (std::getline(file, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtoll(line.c_str() + length + 1, nullptr, 10);
    return -1;
}

std::int64_t HeapInUseKiB()
{
#ifdef GLPANEL_ADDRESS_SANITIZER
    // The sanitizer's allocator replaces malloc's, whose figures then stay at zero.
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd, not in uordblks, so both
    // are needed.
    return static_cast<std::int64_t>((info.uordblks + info.hblkhd) / 1024);
#endif
}

int ProcessOpenFileCount(pid_t pid)
{
    DIR* dir = opendir(ProcFile(pid, "fd").c_str());
    if (!dir)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    // The directory stream itself holds one while we count our own process.
    return pid == getpid() ? count - 1 : count;
}

std::string MemoryMapOf(pid_t pid) { return ReadWhole(ProcFile(pid, "maps")); }

std::vector<std::string> MappedFilesMatching(pid_t pid, const std::vector<std::string>& fragments)
{
    std::vector<std::string> matches;
    std::istringstream lines(MemoryMapOf(pid));
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        // The search starts at the path, so a fragment cannot match the address or permission
        // columns. A line is added once even if several fragments match.
        for (const auto& fragment : fragments)
            if (line.find(fragment, path) != std::string::npos) {
                matches.push_back(line.substr(path));
                break;
            }
    }
    return matches;
}
