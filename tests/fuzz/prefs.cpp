// A save file from an attacker (any bytes where progress.db should be): opening it never throws
// and never crashes; the game's reads and writes then work on whatever store it ended up with.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/SqlitePreferences.h"

namespace fs = std::filesystem;

namespace {

fs::path saveDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One line per broken save would flood the run; sanitizer reports still reach the terminal.
    stderr = std::fopen("/dev/null", "w");
    // In memory where the machine has it: the files are rewritten for every input.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "longshot-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    saveDir = pattern;
    std::atexit([] { fs::remove_all(saveDir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(saveDir, ec)) fs::remove_all(entry.path(), ec);
    // The first byte splits the input into the database and its write-ahead log, so both can be
    // hostile at once.
    const size_t split = size == 0 ? 0 : std::min<size_t>(size - 1, size_t{data[0]} * 64);
    const char* bytes = reinterpret_cast<const char*>(data) + (size ? 1 : 0);
    const size_t rest = size ? size - 1 : 0;
    std::ofstream(saveDir / "progress.db", std::ios::binary)
        .write(bytes, static_cast<std::streamsize>(std::min(split, rest)));
    if (split < rest)
        std::ofstream(saveDir / "progress.db-wal", std::ios::binary)
            .write(bytes + split, static_cast<std::streamsize>(rest - split));

    ls::SqlitePreferences store(saveDir);
    for (const char* key : {"Gold", "Lv", "timeDate", "Role0", "PowerLv"}) {
        store.getInt(key);
        store.getString(key);
        store.hasKey(key);
    }
    store.setInt("Gold", 500);
    store.setString("timeDate", "123");
    if (store.getInt("Gold") != 500 || store.getString("timeDate") != "123") std::abort();
    return 0;
}
