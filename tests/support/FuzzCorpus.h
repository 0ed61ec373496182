// The layout fuzzer's seed inputs (fuzz/corpus), for tests that read the
// same inputs: each finding is kept once, where the fuzzer starts from it.
#pragma once

#include <string>

// The whole file fuzz/corpus/<name>. Throws std::runtime_error naming it
// when it cannot be read.
std::string CorpusInput(const std::string& name);
