// What a test reads from a built Windows program or DLL without loading it:
// its section names, the DLLs its import table names and its debug link.
#pragma once

#include <string>
#include <vector>

struct TPeFile {
    bool Read = false; // a PE file whose headers could be read
    std::vector<std::string> Sections;
    std::vector<std::string> ImportedDlls; // as the table spells them
    std::string DebugLink; // the file .gnu_debuglink names; empty without one
};

TPeFile ReadPeFile(const std::string& unixPath);
