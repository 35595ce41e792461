// The one save store the game's keyed properties read and write. The app binds it at start-up
// (RegisterScenes does); tests bind a ":memory:" store with ScopedSaveStore. Every property
// reads the store on each access, so a write is visible to the next read in any scene.
#pragma once

#include <string_view>

#include "engine/save/key_value_store.h"

namespace game {

// The bound store, or null. Reads without a store give the key's default; writes are dropped
// with an error line.
engine::KeyValueStore* SaveStore();
void BindSaveStore(engine::KeyValueStore* store);

class ScopedSaveStore {
  public:
    explicit ScopedSaveStore(engine::KeyValueStore& store);
    ~ScopedSaveStore();
    ScopedSaveStore(const ScopedSaveStore&) = delete;
    ScopedSaveStore& operator=(const ScopedSaveStore&) = delete;

  private:
    engine::KeyValueStore* previous_;
};

// Shorthands used by the keyed properties.
namespace prefs {
int GetInt(std::string_view key, int defaultValue);
float GetFloat(std::string_view key, float defaultValue);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
}  // namespace prefs

}  // namespace game
