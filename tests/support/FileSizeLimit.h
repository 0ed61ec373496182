// A full file system, as far as this process's writes go: while an object
// of this class lives, no file of the process (or of a child it starts
// meanwhile) grows past Bytes(), and a write that would take one further fails.
#pragma once

#include <cstddef>

class TFileSizeLimit {
public:
    // Under Wine the limit is the one its runner set for the whole process, whatever is asked.
    explicit TFileSizeLimit(std::size_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // 0 where the process has no limit to work with.
    std::size_t Bytes() const { return FBytes; }

private:
    std::size_t FBytes = 0;
    struct TSaved;
    TSaved* FSaved = nullptr;
};
