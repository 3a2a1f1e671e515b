// Files from outside the program are read only when they are regular files within their size
// limit: a FIFO, a device or a huge file is refused at once, naming the file, instead of blocking
// the game or filling its memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/app/Journal.h"
#include "platform/app/Settings.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* name;
    size_t limit;
    std::function<void(const std::string&)> read;
};

TEST(BoundedReads, SpecialAndOversizeFilesAreRefusedNamingTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-bounded-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    ls::ComponentRegistry registry;
    ls::Resources resources(dir.string(), registry);
    const Reader readers[] = {
        {"journal", ls::kMaxJournalBytes, [](const std::string& p) { ls::readJournal(p); }},
        {"settings", ls::kMaxSettingsBytes, [](const std::string& p) { ls::loadSettingsFile(p, true); }},
        {"scene", ls::kMaxAssetFileBytes,
         [&](const std::string& p) { ls::loadSceneFile(p, registry, resources); }},
    };
    for (const Reader& reader : readers) {
        // One byte over the limit, without taking the room: the size alone refuses it.
        const std::string huge = (dir / (std::string(reader.name) + ".huge")).string();
        std::ofstream(huge).close();
        fs::resize_file(huge, reader.limit + 1);
        struct Case {
            std::string file, says;
        } cases[] = {{(dir / "folder").string(), "is a directory"},
                     {fifo, "is not a regular file"},
                     {"/dev/zero", "is not a regular file"},
                     {huge, "more than the limit of"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + " " + c.file);
            try {
                reader.read(c.file);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                const std::string what = e.what();
                EXPECT_EQ(what.rfind(c.file + ": ", 0), 0u) << what;
                EXPECT_NE(what.find(c.says), std::string::npos) << what;
            }
        }
    }
    fs::remove_all(dir);
}

// A scene of more nodes than any of the game's is refused with its file's name, before it is
// built: 200,000 empty nodes would keep the loading screen up for minutes.
TEST(BoundedReads, ASceneWithTooManyNodesIsAnErrorNamingTheFile) {
    const fs::path file =
        fs::temp_directory_path() / ("longshot-nodes-" + std::to_string(getpid()) + ".json");
    {
        std::ofstream out(file);
        out << "{\"nodes\": [";
        for (size_t i = 0; i <= ls::kMaxSceneNodes; ++i) out << (i ? ",{}" : "{}");
        out << "]}";
    }
    ls::ComponentRegistry registry;
    ls::Resources resources(file.parent_path().string(), registry);
    try {
        ls::loadSceneFile(file.string(), registry, resources);
        ADD_FAILURE() << "loaded";
    } catch (const ls::AssetError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(file.string() + ": holds more than 50000 nodes", 0), 0u) << what;
    }
    fs::remove(file);
}

}  // namespace
