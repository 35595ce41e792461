/*
 * Holds the pointer to the bound save store and routes the prefs calls through it. The store is
 * not owned here: whoever binds it must keep it alive until it is unbound or replaced.
 */
#include "game/core/save_store.h"

#include <string>

#include "engine/core/log.h"

namespace game {

namespace {
// One pointer per thread: a store bound on one thread is not seen on another, where reads give
// defaults and writes are dropped until that thread binds its own.
thread_local engine::KeyValueStore* gStore = nullptr;

void ReportMissing(std::string_view key) {
    engine::Log::Error("[Save] no save store bound; dropped write of " + std::string(key));
}
}  // namespace

engine::KeyValueStore* SaveStore() {
    return gStore;
}
void BindSaveStore(engine::KeyValueStore* store) {
    gStore = store;
}

ScopedSaveStore::ScopedSaveStore(engine::KeyValueStore& store) : previous_(gStore) {
    gStore = &store;
}
// Puts back the store that was bound before, so nested scopes must end in reverse order, as local
// variables do.
ScopedSaveStore::~ScopedSaveStore() {
    gStore = previous_;
}

namespace prefs {
int GetInt(std::string_view key, int defaultValue) {
    return gStore ? gStore->GetInt(key, defaultValue) : defaultValue;
}
float GetFloat(std::string_view key, float defaultValue) {
    return gStore ? gStore->GetFloat(key, defaultValue) : defaultValue;
}
void SetInt(std::string_view key, int value) {
    if (gStore)
        gStore->SetInt(key, value);
    else
        ReportMissing(key);
}
void SetFloat(std::string_view key, float value) {
    if (gStore)
        gStore->SetFloat(key, value);
    else
        ReportMissing(key);
}
}  // namespace prefs

}  // namespace game
