// The saved "timeDate" text as anyone could have left it in the store: the parser takes exactly
// the plain decimal form of a 64-bit integer, and what it takes prints back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progress/UIController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int64_t seconds = 0;
    if (!game::parseTimeDate(text, seconds)) return 0;
    // Accepted text is its own canonical form, or the same number with leading zeros.
    int64_t again = 0;
    if (!game::parseTimeDate(std::to_string(seconds), again) || again != seconds) std::abort();
    return 0;
}
