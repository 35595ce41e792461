/*
 * Runs the action bound to a key on the frame the key goes down, and gives the first touch's
 * movement as two static reads, both from the current input system.
 */
#include "game/presentation/key_code_commands.h"

#include "engine/core/log.h"

namespace game {

MobileInputManager* MobileInputManager::instance = nullptr;

void KeyCodeCommands::Update() {
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    for (const KeyCodeClass& k : keyCodesDefined)
        if (input->GetKeyDown(k.keycode) && k.WhatToDo) {
            if (!k.what.empty()) engine::Log::Info("[Debug] " + k.what);
            k.WhatToDo();
        }
}

namespace {
glm::vec2 FirstTouchDelta() {
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (!input || input->touchCount() < 1) return glm::vec2(0.0f);
    const engine::Touch& t = input->GetTouch(0);
    return t.phase == engine::TouchPhase::Moved ? t.deltaPosition : glm::vec2(0.0f);
}
}  // namespace

float MobileInputManager::mobileX() {
    return FirstTouchDelta().x;
}

float MobileInputManager::mobileY() {
    return FirstTouchDelta().y;
}

}  // namespace game
