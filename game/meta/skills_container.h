// The skill track of the home screen: a fixed row of cards bought one after the other with the
// persistent coins. Card i teaches skill i mod 3 (attack, maximum health, defence) at its rank;
// buying it raises that skill's stored level by one. Once every card is bought the track shows
// as complete and its buy button stays off.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/custom_image_slider.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/coin_manager_global.h"
#include "game/meta/skills_manager.h"

namespace game {

class SkillsContainerManager;

class SkillsContainer : public engine::Component {
  public:
    engine::Ref<engine::Text> LevelText, PerkTextPercent, PerkTextType, PerkLevelText;
    SkillsType SkillType = SkillsType::Attack;
    int Level = 1;  // the skill's rank on this card
    engine::Ref<engine::Image> Icon;
    engine::Ref<SkillsContainerManager> manager;
    const SkillsManager::Skills* SkillAssigned = nullptr;
    engine::Ref<engine::GameObject> Filled;  // shown once bought
    engine::Ref<engine::ParticleSystem> ParticleSystem;
    // The card's frame, tinted with the claimed colour once bought; may be absent.
    engine::Ref<engine::Image> Frame;
    glm::vec4 frameClaimedColor{1.0f, 0.93f, 0.6f, 1.0f};

    void IniializeThisContainer(int index);
    void Completed();
    void Pending();
    void Claim();
    void Unlocked();
    bool completed() const { return completed_; }

  private:
    void Colour(const glm::vec4& c);
    bool completed_ = false;
};

class SkillsContainerManager : public engine::Component {
  public:
    // The registry; the current one when the panel starts, if unset.
    engine::Ref<game::SkillsManager> SkillsManager;
    std::vector<engine::Ref<SkillsContainer>> SkillContainers;
    engine::Ref<engine::Button> UpgradeButton;
    engine::Ref<engine::Text> InstaPoints;
    engine::Ref<engine::GameObject> handTutorial;
    glm::vec4 NeutralBlue{0.33f, 0.62f, 0.95f, 1.0f};
    glm::vec4 YellowClaimed{1.0f, 0.79f, 0.24f, 1.0f};
    // Whether the next card is affordable (the tab's notification dot follows it).
    engine::Event<bool> NotificationAvl;
    engine::Ref<engine::CustomImageSlider> Slider;
    engine::Ref<engine::Text> progressText;  // "3 / 12"; may be absent
    // The coin price of card i; 0 is free.
    std::vector<int> SkillLevelValues;
    std::map<SkillsType, int> skillCounts;
    std::string completeText = "Complete";

    // "CurrentLevelSkills": the number of cards bought.
    static int CurrentLevel();
    static void SetCurrentLevel(int value);

    void Start() override;
    void OnDestroy() override;

    void AssignSkills();
    void UpdateAllContainers();
    void InitializeCounts();
    int GetRandomSkillType() const;
    void Initialize();
    void CheckLevelUp();
    void LevelUp();
    void RefreshProgress();

    // Cards that can be bought: as many as there are both cards and prices.
    int TrackLength() const;
    bool IsComplete() const { return CurrentLevel() >= TrackLength(); }
    // Bought cards over all cards (0 without cards).
    float Progress() const;
    // The price of the next card; -1 when the track is complete.
    int NextPrice() const;

  private:
    void Unsubscribe();
    engine::EventToken coinToken_ = 0;
    engine::Ref<CoinManagerGlobal> coinSource_;
    engine::EventToken buttonToken_ = 0;
    bool initialized_ = false;
};

}  // namespace game
