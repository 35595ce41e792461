// A skin's look for an animator controller: the base controller's states and logic with some
// clips swapped, so a unit can change appearance without touching its state machine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animator_controller.h"

namespace engine {

class AnimatorOverrideController {
  public:
    // Pairs of (clip of the base controller, clip to show instead). Throws AnimatorDataError
    // for a missing base or a clip no base state uses (usually a typo in skin data).
    AnimatorOverrideController(std::shared_ptr<const AnimatorController> base,
                               std::vector<std::pair<std::string, std::string>> clipOverrides,
                               std::string fileName = "override");

    // {"controller": "optional name of the base, for loaders", "clips": {"from": "to", ...}}
    static AnimatorOverrideController FromJson(const nlohmann::json& json, std::string fileName,
                                               std::shared_ptr<const AnimatorController> base);

    const AnimatorController& Base() const { return *base_; }
    const std::shared_ptr<const AnimatorController>& BasePtr() const { return base_; }
    const std::string& FileName() const { return fileName_; }
    // The "controller" field of the JSON form, empty when absent.
    const std::string& BaseName() const { return baseName_; }

    const std::string& StateClip(int state) const { return stateClips_[state]; }
    // The override of a base clip, or the clip itself when it is not overridden.
    const std::string& ClipFor(std::string_view baseClip) const;

  private:
    std::shared_ptr<const AnimatorController> base_;
    std::vector<std::pair<std::string, std::string>> overrides_;
    std::vector<std::string> stateClips_;  // resolved per base state
    std::string fileName_;
    std::string baseName_;
};

}  // namespace engine
