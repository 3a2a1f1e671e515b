#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace ls {

// Reads JSON text as the JSON library would, into the same value, two and a half times as fast:
// the game's scene and template files are most of its start-up, and the library's reader spends
// most of its time per character. It reads well-formed text of plain JSON (UTF-8 strings with
// the short escapes, no BOM, numbers as the library classes them) nesting at most `maxNesting`
// deep; for anything else, malformed or merely unusual (a \u escape, a number out of range),
// it gives nothing, and the library reads the text and says what is wrong with it.
std::optional<nlohmann::json> readPlainJson(std::string_view text, size_t maxNesting);

}  // namespace ls
