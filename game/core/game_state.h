// The phases of a match. GameManager::GameState names the same type.
#pragma once

#include <string_view>

namespace game {

enum class GameState { Combat = 0, CardsArrange = 1, Powerups = 2, Transitioning = 3 };

inline constexpr int kGameStateCount = 4;

inline std::string_view ToString(GameState s) {
    switch (s) {
        case GameState::Combat:
            return "Combat";
        case GameState::CardsArrange:
            return "CardsArrange";
        case GameState::Powerups:
            return "Powerups";
        case GameState::Transitioning:
            return "Transitioning";
    }
    return "Unknown";
}

}  // namespace game
