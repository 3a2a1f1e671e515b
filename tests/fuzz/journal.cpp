// Journals from an attacker: read into a journal or refused with a JournalError naming the file
// and line; any other exception, a crash or a sanitizer report is a fault.
#include "platform/app/Journal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ls::Journal journal;
    try {
        journal = ls::parseJournal(text, "fuzz.journal");
    } catch (const ls::JournalError&) {
        return 0;
    }
    for (const ls::JournalFrame& f : journal.frames) {
        // Every length the game's clocks will see is a real duration.
        if (!(f.length >= 0 && f.length <= ls::kMaxFrameLength)) std::abort();
        // The replay prints frames it finds different; formatting must hold for anything read.
        if (ls::formatFrame(f).empty()) std::abort();
    }
    return 0;
}
