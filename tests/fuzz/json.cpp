// The quick JSON reader against the library's: whatever the text, a value the quick reader gives
// is the one the library reads, of the same types throughout, and text the library refuses
// (malformed, or nesting too deep) the quick reader refuses too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/assets/JsonLimits.h"
#include "platform/assets/PlainJson.h"

namespace {

bool same(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x == y && std::signbit(x) == std::signbit(y);
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<nlohmann::json> quick = ls::readPlainJson(text, ls::kMaxJsonNesting);
    std::optional<nlohmann::json> library;
    if (ls::jsonNesting(text) <= ls::kMaxJsonNesting) {
        try {
            library = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception&) {
        }
    }
    if (quick && (!library || !same(*quick, *library))) std::abort();
    return 0;
}
