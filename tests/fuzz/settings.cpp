// Settings files from an attacker: parsed into settings or refused with a SettingsError naming
// the file; any other exception, a crash or a sanitizer report is a fault.
#include "platform/app/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The warnings about unknown keys would flood the run; sanitizer reports write to the
    // descriptor, not through this stream, and still show.
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ls::Settings s = ls::parseSettings(text, "fuzz.json");
        ls::desktopAddress(ls::storeAddress(s), s.storeWebAddress);
    } catch (const ls::SettingsError&) {
    }
    return 0;
}
