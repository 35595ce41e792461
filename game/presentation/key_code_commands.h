// Testing key bindings: each entry raises its action when its key goes down. Built into a scene
// only with --debug-keys; the shipped game has none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"

namespace game {

class KeyCodeCommands : public engine::Component {
  public:
    struct KeyCodeClass {
        engine::Key keycode = engine::Key::Unknown;
        std::function<void()> WhatToDo;
        std::string what;  // for the log
    };
    std::vector<KeyCodeClass> keyCodesDefined;

    void Update() override;
};

// The touch-drag of the first finger: its movement since the last frame while it moves, else 0.
class MobileInputManager : public engine::Component {
  public:
    static MobileInputManager* instance;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    static float mobileX();
    static float mobileY();
};

}  // namespace game
