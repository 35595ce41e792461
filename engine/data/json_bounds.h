// Limits checked on JSON text before it is parsed. The parser itself copes with any depth, but
// copying, comparing and printing a parsed value recurse once per level, so text nested deeper
// than anything we write would overflow the stack later, far from where it came in.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// The byte offset of the first '[' or '{' that opens level maxDepth + 1 (outside strings), or
// nullopt when the text stays within maxDepth. Invalid JSON is scanned the same way; the parser
// reports what else is wrong with it.
std::optional<std::size_t> FindNestingBeyond(std::string_view text, int maxDepth);

}  // namespace engine
