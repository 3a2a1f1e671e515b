/*
 * Writes output files so that a reader finds either the old content or the new under the asked-for
 * name, and keeps outputs off the game's own files. guardedFiles turns a command line into a list
 * of names, checkOutputPath compares a path with that list, and the OutputFile constructor runs
 * that check before it opens anything. Data then goes through a stdio stream into a temporary
 * file, which placeNow or commit renames into place. The member temporary_ carries the state:
 * while it holds a name, the destructor still has a file to remove.
 */
#include "platform/app/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/app/CommandLine.h"
#include "platform/app/Settings.h"
#include "platform/prefs/SqlitePreferences.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

// Links in the part of the path that exists are resolved and the rest is tidied as text, so a file
// not yet created can be compared too. On an error the path comes back as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.string();
}

}  // namespace

void checkOutputPath(const std::string& path, const std::vector<std::string>& guarded) {
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    const std::string where = absolute(path);
    for (const std::string& g : guarded) {
        // An option that was not given leaves an empty name in the list, which stands for no file.
        if (g.empty()) continue;
        struct stat st {};
        const bool same = exists && ::stat(g.c_str(), &st) == 0
                              ? st.st_dev == target.st_dev && st.st_ino == target.st_ino
                              : absolute(g) == where;
        // Devices are shared by nature: two outputs may both go to /dev/null.
        if (same && !(exists && (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))))
            throw OutputError(path + ": is " + g +
                              ", which the game reads or writes itself; write it elsewhere");
    }
}

// The output about to be opened is passed as exceptOutput and left out once only. With recordFile
// and reportFile both "out", the first is skipped and the second stays in the list, so
// checkOutputPath finds the clash.
std::vector<std::string> guardedFiles(const CommandLine& cl, const std::string& exceptOutput) {
    std::vector<std::string> files;
    bool exceptSeen = false;
    // A replay plays in a save folder of its own, but the one named is still not an output's.
    const fs::path saveDir = cl.saveDir.empty() ? defaultSaveDir() : fs::path(cl.saveDir);
    const std::string save = (saveDir / SqlitePreferences::kFileName).string();
    files.push_back(save);
    files.push_back(save + "-wal");
    files.push_back(save + "-shm");
    files.push_back((saveDir / SqlitePreferences::kLockFileName).string());
    files.push_back(cl.settingsFile.empty() ? defaultSettingsPath() : cl.settingsFile);
    files.push_back(cl.replayFile);
    // Two outputs on one file would have the second replace the first.
    for (const std::string* out : {&cl.recordFile, &cl.reportFile, &cl.screenshotFile}) {
        if (*out == exceptOutput && !exceptSeen) {
            exceptSeen = true;
            continue;
        }
        files.push_back(*out);
    }
    // A shot stands for two names, its file and the same name with ".texts" added.
    for (const CommandLine::Shot& shot : cl.shots)
        for (const std::string& out : {shot.file, shot.file + ".texts"}) {
            if (out == exceptOutput && !exceptSeen) {
                exceptSeen = true;
                continue;
            }
            files.push_back(out);
        }
    return files;
}

OutputFile::OutputFile(std::string path, const std::vector<std::string>& guarded) : path_(std::move(path)) {
    checkOutputPath(path_, guarded);
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) fail("is a directory");
        file_ = std::fopen(path_.c_str(), "w");
        if (!file_) fail(std::strerror(errno));
        return;
    }
    const fs::path place(path_);
    // The temporary file has to be in the target's own directory, since rename cannot cross file
    // systems: "out.json" gives "./.out.json.tmp-XXXXXX", whose X's mkstemp replaces.
    std::string name = (place.parent_path().empty() ? fs::path(".") : place.parent_path()).string() + "/." +
                       place.filename().string() + ".tmp-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) fail(std::strerror(errno));
    temporary_ = name;
    // mkstemp makes the file for its owner alone; the output gets the mode any new file would.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 the mode becomes 0644.
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "w");
    // A constructor that throws gets no destructor call, so the descriptor and the file are
    // cleaned up here. errno is kept first because close and unlink may change it.
    if (!file_) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary_.c_str());
        fail(std::strerror(error));
    }
}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
    // Not committed: an error, or the program stopped early. What was there stays.
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::fail(const std::string& what) const {
    throw OutputError(path_ + ": cannot be written: " + what);
}

void OutputFile::write(const void* data, size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) fail(std::strerror(errno));
}

// ferror also reports a failure from an earlier write that the stream still remembers.
void OutputFile::flush() {
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail(std::strerror(errno));
}

void OutputFile::placeNow() {
    flush();
    if (temporary_.empty()) return;
    // The open stream follows the file, not its name, so it stays usable after the rename.
    // Clearing temporary_ then keeps the destructor from deleting the file and commit from
    // renaming again.
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(std::strerror(errno));
    temporary_.clear();
}

// Has to be the last call on the object, as there is no stream afterwards.
void OutputFile::commit() {
    flush();
    const bool error = std::ferror(file_) != 0;
    const int closed = std::fclose(file_);
    // fclose gives up the stream even when it fails; the null keeps the destructor from closing it
    // twice.
    file_ = nullptr;
    if (error || closed != 0) fail(std::strerror(errno));
    if (temporary_.empty()) return;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(std::strerror(errno));
    temporary_.clear();
}

}  // namespace ls
