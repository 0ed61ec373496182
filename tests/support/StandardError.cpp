/*
 * Captures at the descriptor level: number 2 points to a temporary file while run executes, then
 * back to the saved duplicate, so output that bypasses the stderr stream is caught too.
 */
#include "StandardError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define DuplicateDescriptor _dup
#define DuplicateDescriptorOnto _dup2
#define CloseDescriptor _close
#define DescriptorOf _fileno
#else
#include <unistd.h>
#define DuplicateDescriptor dup
#define DuplicateDescriptorOnto dup2
#define CloseDescriptor close
#define DescriptorOf fileno
#endif

std::string StandardErrorOf(const std::function<void()>& run)
{
    // Text buffered earlier must reach the old target first, or it would turn up in the capture.
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr) << "no temporary file for standard error";
    if (!file) {
        run();
        return {};
    }
    int saved = DuplicateDescriptor(2);
    DuplicateDescriptorOnto(DescriptorOf(file), 2);
    run();
    std::fflush(stderr);
    DuplicateDescriptorOnto(saved, 2);
    CloseDescriptor(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}
