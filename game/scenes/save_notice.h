// What the player is told about their save when something is wrong with it: a damaged save was
// moved aside and partly recovered, or the save cannot be written so progress will not be kept.
// RegisterScenes settles the first at start-up; a write the store refuses later brings the
// second. The banner shows each once, across the top of whatever scene is up; it is one
// self-contained object, so any screen can host it instead.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/save/key_value_store.h"

namespace engine {
class Scene;
class Text;
}  // namespace engine

namespace game {

inline constexpr const char* kSaveNotKeptNotice =
    "The save file cannot be written: progress will not be kept.";

// The notice for a store just opened: what the recovery of a damaged save kept, else "".
std::string RecoveryNotice(const engine::KeyValueStoreOpenResult& opened);

// The run's save, per thread like the bound store (game/match/save_store.h).
struct SaveStatus {
    std::string notice;         // to tell the player at start ("" when there is nothing)
    bool keepsProgress = true;  // false: the run plays on a store in memory
};
const SaveStatus& CurrentSaveStatus();
void SetSaveStatus(SaveStatus status);

// Why progress of this run is not all being kept: the save could not be opened for writing,
// or the bound store refused a write since (its logged line). "" while everything is kept.
std::string SaveProblem();

class SaveNoticeBanner : public engine::Component {
  public:
    static constexpr double kShowSeconds = 10.0;  // real time; a tap hides it sooner

    // The banner as a keep-alive object made in `scene`, hidden until it has a notice; it
    // shows the start-up notice at once.
    static SaveNoticeBanner* Create(engine::Scene& scene);

    void Show(const std::string& text);
    void Hide();
    bool visible() const;
    const std::string& text() const;

    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> label_;
    bool toldNotKept_ = false;
    double hideAt_ = 0.0;
};

}  // namespace game
