/*
 * Checks a list of clip swaps against a base animator controller and resolves them into one clip
 * name per base state. The JSON path validates the fields, collects the pairs and hands them to
 * the constructor, which does the checks that need the base. Both report bad data by throwing
 * AnimatorDataError, so no partly built object reaches a caller.
 */
#include "engine/anim/animator_override_controller.h"

#include "engine/data/json_reader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<const AnimatorController> base,
    std::vector<std::pair<std::string, std::string>> clipOverrides, std::string fileName)
    : base_(std::move(base)), overrides_(std::move(clipOverrides)), fileName_(std::move(fileName)) {
    if (!base_)
        throw AnimatorDataError(fmt::format("{}: controller: no base controller", fileName_));
    for (size_t i = 0; i < overrides_.size(); ++i) {
        const auto& [from, to] = overrides_[i];
        bool used = false;
        for (int s = 0; s < base_->StateCount() && !used; ++s)
            used = base_->State(s).clip == from;
        // An empty source name is refused separately, since it would otherwise match a state whose
        // clip is empty.
        if (!used || from.empty())
            throw AnimatorDataError(fmt::format("{}: clips.{}: no state of {} uses this clip",
                                                fileName_, from, base_->FileName()));
        // ClipFor returns the first match, so a second entry for the same clip would be silently
        // ignored.
        for (size_t j = 0; j < i; ++j) {
            if (overrides_[j].first == from)
                throw AnimatorDataError(
                    fmt::format("{}: clips.{}: overridden twice", fileName_, from));
        }
    }
    stateClips_.reserve(base_->StateCount());
    // Swaps do not chain: with walk->run and run->sprint, a state playing walk shows run, not
    // sprint.
    for (int s = 0; s < base_->StateCount(); ++s)
        stateClips_.push_back(ClipFor(base_->State(s).clip));
}

const std::string& AnimatorOverrideController::ClipFor(std::string_view baseClip) const {
    for (const auto& [from, to] : overrides_) {
        if (from == baseClip) return to;
    }
    // The result is a reference, so it must come from a string the base owns, not from the
    // caller's view. A name that is neither overridden nor used by a state yields an empty string.
    for (int s = 0; s < base_->StateCount(); ++s) {
        if (base_->State(s).clip == baseClip) return base_->State(s).clip;
    }
    static const std::string kEmpty;
    return kEmpty;
}

AnimatorOverrideController AnimatorOverrideController::FromJson(
    const nlohmann::json& json, std::string fileName,
    std::shared_ptr<const AnimatorController> base) {
    // Captures fileName by reference, so it must not be called once fileName has been moved into
    // the constructor below.
    auto fail = [&](std::string_view field, std::string_view problem) {
        throw AnimatorDataError(fmt::format("{}: {}: {}", fileName, field, problem));
    };
    if (!json.is_object()) fail("(root)", "must be an object");
    std::string baseName;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "controller") {
            if (!it->is_string()) fail("controller", "must be a string");
            baseName = it->get<std::string>();
        } else if (it.key() != "clips") {
            static constexpr std::string_view kKnown[] = {"controller", "clips"};
            auto near = NearestName(it.key(), kKnown);
            fail(it.key(), near ? fmt::format("unknown field (did you mean \"{}\"?)", *near)
                                : std::string("unknown field (known fields: controller, clips)"));
        }
    }
    auto clips = json.find("clips");
    if (clips == json.end()) fail("clips", "missing");
    if (!clips->is_object()) fail("clips", "must be an object mapping clip names");
    std::vector<std::pair<std::string, std::string>> overrides;
    for (auto it = clips->begin(); it != clips->end(); ++it) {
        const std::string field = fmt::format("clips.{}", it.key());
        if (!it->is_string()) fail(field, "must be a string");
        if (it->get_ref<const std::string&>().empty()) fail(field, "must not be empty");
        overrides.emplace_back(it.key(), it->get<std::string>());
    }
    AnimatorOverrideController result(std::move(base), std::move(overrides), std::move(fileName));
    // Only stored; the name is not compared with the base passed in.
    result.baseName_ = std::move(baseName);
    return result;
}

}  // namespace engine
