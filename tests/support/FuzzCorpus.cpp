/*
 * Loads one seed input whole from the source tree that GLPANEL_SOURCE_DIR names, in binary mode so
 * its bytes arrive unchanged.
 */
#include "FuzzCorpus.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string CorpusInput(const std::string& name)
{
    const std::string path = std::string(GLPANEL_SOURCE_DIR) + "/fuzz/corpus/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the fuzzer's seed input " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
