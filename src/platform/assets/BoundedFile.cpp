#include "platform/assets/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ls {

std::string sizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " kB";
    return std::to_string(bytes) + " bytes";
}

BoundedFile readBoundedFile(const std::string& path, size_t limit) {
    BoundedFile out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.fault = out.missing ? "no such file" : std::string("cannot be opened: ") + std::strerror(errno);
        return out;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        out.fault = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        out.fault = "is a directory, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        out.fault = "is not a regular file (a FIFO, a device or a socket) and is not read";
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        out.fault = "is " + std::to_string(st.st_size) + " bytes, more than the limit of " + sizeText(limit);
    }
    if (!out.fault.empty()) {
        ::close(fd);
        return out;
    }
    out.text.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // A file that grows while it is read is still held to the limit.
    for (;;) {
        if (have == out.text.size()) {
            if (have > limit) break;
            // Whether there is more past the size the file had is asked with a small buffer of
            // its own: growing the text for it would copy all that was read, and a large
            // template's text is half a megabyte.
            char more[4096];
            const ssize_t n = ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.fault = std::string("cannot be read: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            out.text.append(more, static_cast<size_t>(n));
            have += static_cast<size_t>(n);
            continue;
        }
        const ssize_t n = ::read(fd, out.text.data() + have, out.text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.fault = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (out.fault.empty() && have > limit) out.fault = "is more than the limit of " + sizeText(limit);
    out.text.resize(out.fault.empty() ? have : 0);
    return out;
}

}  // namespace ls
