// Shared helpers for the animator tests: inline controllers and the unit fixture.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"

namespace anim_test {

inline std::filesystem::path UnitControllerPath() {
    return std::filesystem::path(FORTMERGE_TEST_FIXTURES).parent_path() / "engine" / "anim" /
           "unit_controller.json";
}

inline std::shared_ptr<const engine::AnimatorController> UnitController() {
    static const auto controller = std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromFile(UnitControllerPath()));
    return controller;
}

inline std::shared_ptr<const engine::AnimatorController> Controller(std::string_view json) {
    return std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(json), "test.json"));
}

// Records events and state entries in one stream: events as-is, states as ">Name".
struct Recorder {
    std::vector<std::string> log;
    void Attach(engine::Animator& a) {
        a.SetEventCallback([this](std::string_view e) { log.emplace_back(e); });
        a.SetStateEnteredCallback(
            [this](std::string_view s) { log.push_back(">" + std::string(s)); });
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace anim_test
