#pragma once

#include <cstddef>
#include <string_view>

namespace ls {

// How deeply brackets may nest in a scene, prefab or settings file. Our deepest content nests
// about 20 levels; a file far deeper is broken or hostile, and the JSON library's copy, dump and
// comparison recurse once per level.
constexpr size_t kMaxJsonNesting = 256;

// The deepest nesting of arrays and objects in JSON text, counted without parsing it (brackets
// inside strings do not count). Stops counting once `limit` is passed.
size_t jsonNesting(std::string_view text, size_t limit = kMaxJsonNesting);

}  // namespace ls
