// RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past it fails with
// EFBIG rather than ending the process.
#include "FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

struct TFileSizeLimit::TSaved {
    rlimit Limit {};
    struct sigaction Signal {};
};

TFileSizeLimit::TFileSizeLimit(std::size_t bytes)
    : FSaved(new TSaved)
{
    if (getrlimit(RLIMIT_FSIZE, &FSaved->Limit) != 0)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &FSaved->Signal);
    rlimit limited = FSaved->Limit;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) == 0)
        FBytes = bytes;
    else
        sigaction(SIGXFSZ, &FSaved->Signal, nullptr);
}

TFileSizeLimit::~TFileSizeLimit()
{
    if (FBytes != 0) {
        setrlimit(RLIMIT_FSIZE, &FSaved->Limit);
        sigaction(SIGXFSZ, &FSaved->Signal, nullptr);
    }
    delete FSaved;
}
