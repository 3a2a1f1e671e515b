#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls {

struct CommandLine;

// An output that cannot be written where it was asked for, or whose writing failed.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file the program writes for the person running it (a journal, a report, a screenshot).
//
// It is written under a temporary name beside its place and renamed into place by commit(), so a
// file already there is replaced whole or not at all. Where the name holds a device or a FIFO
// (/dev/stdout, /dev/full, a pipe) it is written to directly. Every write error, at any point
// up to commit, is an OutputError naming the file: a full disk is never taken for a written file.
//
// Opening refuses a file that is one of `guarded` (the save, its -wal and -shm, the settings,
// the journal being replayed): compared by device and inode where both exist, so a second name
// or a link of the save is caught, and by the absolute path otherwise.
class OutputFile {
public:
    OutputFile(std::string path, const std::vector<std::string>& guarded);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    std::FILE* stream() { return file_; }
    void write(const void* data, size_t size);
    // Flushes what was written, so far, to its file; throws on a write error.
    void flush();
    // Puts the file in place now, before it is complete: a journal stays readable under its name
    // when the game is killed while recording. Later writes go on reaching it.
    void placeNow();
    void commit();

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::string path_;
    std::string temporary_;  // empty once in place, or when written to directly
    std::FILE* file_ = nullptr;
};

// Refuses `path` as an output when it is one of `guarded`, or `same` as another output.
void checkOutputPath(const std::string& path, const std::vector<std::string>& guarded);

// The files no output of this command line may replace: the save with its companion files and
// its lock, the settings file in force, the journal being replayed, and the other outputs.
std::vector<std::string> guardedFiles(const CommandLine& cl, const std::string& exceptOutput = "");

}  // namespace ls
