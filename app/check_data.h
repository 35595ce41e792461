// fortmerge --check-data [DIR]: every check the game runs on its data at start, on a data
// directory, with every problem listed rather than only the first.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

// Prints each problem on its own line ("FILE: FIELD: problem"), then one summary line; 0 when
// there is none, 1 otherwise, 2 when `dataDir` is not a directory.
int RunCheckData(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace app
