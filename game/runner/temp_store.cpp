/*
 * Makes a uniquely named directory with mkdtemp and ties its life to the TempStore that Create
 * returns.
 */
#include "game/runner/temp_store.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace game::runner {

std::unique_ptr<TempStore> TempStore::Create(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "fortmerge-run-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = pattern + ": cannot create a temporary directory: " + std::strerror(errno);
        return nullptr;
    }
    std::string dir(buf.data());
    return std::unique_ptr<TempStore>(new TempStore(dir, dir + "/save.db"));
}

TempStore::~TempStore() {
    // Collects a removal failure here, because the throwing overload would end the program from a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace game::runner
