// A throwaway save store for headless runs: a fresh directory under the system's temporary
// directory holding one store file, removed with everything in it when the owner goes. Headless
// runs use it unless told otherwise, so they never touch the player's real save.
#pragma once

#include <memory>
#include <string>

namespace game::runner {

class TempStore {
  public:
    // Null with `error` set when no directory could be made.
    static std::unique_ptr<TempStore> Create(std::string& error);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // The store file inside the directory (not created until the store opens it).
    const std::string& path() const { return path_; }
    const std::string& directory() const { return dir_; }

  private:
    TempStore(std::string dir, std::string path) : dir_(std::move(dir)), path_(std::move(path)) {}
    std::string dir_;
    std::string path_;
};

}  // namespace game::runner
