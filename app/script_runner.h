// `fortmerge --headless --script FILE`: runs a scenario script (JSON Lines, "-" for standard
// input) against the game and writes one JSON answer per command to standard output, each
// flushed at once so a driver can talk to it line by line over a pipe.
#pragma once

#include <fstream>
#include <istream>
#include <string>

#include "app/headless_util.h"

namespace app {

// The script's lines: standard input for "-", else `path` opened into `file`; null with a
// one-line `error` when it cannot be read (a directory, a missing or unreadable file).
std::istream* OpenScript(const std::string& path, std::ifstream& file, std::string& error);
// The one line for a script that failed while being read.
std::string ReadFailure(const std::string& path, const std::string& why);

// 0 when every command succeeded, 1 when one answered an error or a failed expectation (or the
// script or store could not be opened).
int RunScriptMode(const HeadlessOptions& o);

}  // namespace app
