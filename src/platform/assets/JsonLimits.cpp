/*
 * Counts open brackets in one pass, without recursion, so text of any depth can be measured before
 * it is parsed.
 */
#include "platform/assets/JsonLimits.h"

namespace ls {

size_t jsonNesting(std::string_view text, size_t limit) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // In "a\"[" the backslash shields the inner quote, so the bracket stays text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                // A stray closing bracket must not wrap the unsigned depth below zero.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace ls
