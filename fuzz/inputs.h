// The kinds of outside input the fuzzers feed the game: each data file kind read at start-up, and
// script lines of the headless runner. One input runs the same code the game runs on it; a
// broken promise (an exception escaping a loader, a line without its one answer) aborts, so
// libFuzzer and the replay test both report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

const std::vector<std::string_view>& Kinds();

// False for an unknown kind.
bool RunInput(std::string_view kind, const uint8_t* data, size_t size);

}  // namespace fuzz
