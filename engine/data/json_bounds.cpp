/*
 * Tracks bracket depth in one pass over the raw text, so the check neither recurses nor builds a
 * value.
 */
#include "engine/data/json_bounds.h"

namespace engine {

std::optional<std::size_t> FindNestingBeyond(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is skipped; a negative depth would let later openers nest
            // past maxDepth unnoticed.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace engine
