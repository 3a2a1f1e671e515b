/*
 * Resolves a per-user base folder by trying sources in order, where an empty path from one step
 * means "try the next".
 */
#include "platform/core/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace ls {

namespace fs = std::filesystem;

namespace {

// Relative or empty values are ignored, as the XDG rules say.
fs::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    fs::path p(value);
    return p.is_absolute() ? p : fs::path();
}

fs::path homeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, so 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account also returns 0, with `found` left null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // pw_dir points into `buffer`; the path copies it before the buffer is freed.
    fs::path home(found->pw_dir ? found->pw_dir : "");
    return home.is_absolute() ? home : fs::path();
}

}  // namespace

fs::path userBaseDir(const char* variable, const char* underHome) {
    if (fs::path base = absoluteFromEnvironment(variable); !base.empty()) return base;
    fs::path home = absoluteFromEnvironment("HOME");
    if (home.empty()) home = homeFromPasswordDatabase();
    // `underHome` must be relative: joining an absolute path would discard `home`.
    return home.empty() ? fs::path() : home / underHome;
}

}  // namespace ls
