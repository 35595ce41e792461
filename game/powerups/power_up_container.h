// The powerup panel between waves: a row of powerup cards showing the offer, bought with
// in-match coins, a shuffle for a growing coin price and a skip that closes the panel without
// buying. What opening and closing mean to the match (the phase, the purchase sound, what comes
// next) is bound by the scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/powerups/powerups_manager.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class ParametersManager;
class PowerUpContainer;

enum class CardRarity { Normal = 0, Rare = 1 };

class PowerupCard : public engine::Component {
  public:
    using PowerupUpDefinations = PowerupsManager::PowerupUpDefinations;
    static constexpr int kSilverFrom = 101;
    static constexpr int kGoldenFrom = 300;

    engine::Ref<engine::Text> TitleText, PercentIncreaseText, PriceText;
    engine::Ref<engine::Image> IconImage;
    CardRarity rarity = CardRarity::Normal;  // carried
    engine::Ref<PowerUpContainer> powerUpContainer;
    engine::Ref<engine::Button> buyButton;
    std::vector<engine::Ref<engine::Toggle>> inactiveStars;
    engine::Ref<engine::GameObject> StarsData;
    engine::Ref<engine::Image> cardBG;
    std::string goldenCard = "powerup_card_gold";
    std::string silverCard = "powerup_card_silver";
    std::string greyCard = "powerup_card_grey";
    PowerupUpDefinations* upgradeData = nullptr;
    int price = 0;
    int percentIncrease = 0;
    engine::Ref<engine::CanvasGroup> canvasdata;
    // The card's rectangle in its slot (the entrance moves it), and the price colours.
    engine::Ref<engine::RectTransform> cardRect;
    glm::vec4 affordableColor{1.0f, 0.86f, 0.3f, 1.0f};
    glm::vec4 unaffordableColor{1.0f, 0.4f, 0.35f, 1.0f};

    void Start() override;

    void InitializeThis(PowerupUpDefinations* a_upgradeData);
    // The display again (the buy button is left as it is).
    void UpdateUI();
    void OnPowerupSelected();
    void ApplyPowerUpEffect();

    // The background of a price band: below 101 grey, below 300 silver, else golden.
    const std::string& BackgroundFor(int price) const;
    bool affordable() const;

  private:
    void Display(bool enableBuy);
    bool bound_ = false;
};

class PowerUpContainer : public engine::Component {
  public:
    using PowerupUpDefinations = PowerupsManager::PowerupUpDefinations;
    static constexpr int kShuffleBasePrice = 50;
    static constexpr int kShufflePriceStep = 50;

    std::vector<engine::Ref<PowerupCard>> powerupCards;
    engine::Ref<PowerupsManager> powerupManager;  // the global one when unset at opening
    std::vector<PowerupUpDefinations*> selectedIndices;
    engine::Ref<PowerupCard> selectedPowerupCard;
    engine::Ref<engine::Button> ShuffleButton;
    engine::Ref<engine::Text> ShufflePriceText;
    engine::Ref<engine::Button> SkipButton;
    int shuffleCount = 1;
    int initialPrice = kShuffleBasePrice;
    // The parameter entries give the cards their icons.
    engine::Ref<ParametersManager> playerParams;
    // What the panel shows and hides; the container itself stays active so its closing
    // sequence runs to the end.
    engine::Ref<engine::GameObject> panelRoot;
    // The whole panel's group: after a purchase nothing in it answers until it closes.
    engine::Ref<engine::CanvasGroup> panelGroup;

    // Bound by the scene: opening enters the Powerups phase; a purchase plays its sound; the
    // panel closed (true after a purchase, false after Skip).
    std::function<void()> onOpened;
    std::function<void()> onItemPurchased;
    std::function<void(bool bought)> onClosed;

    void Start() override;
    void OnDestroy() override;

    void Init();
    void ShufflePowerups();
    void PickRandomPowerups();
    void InitializePowerupCards();
    void AnimatePowerupCards();
    void RefreshShuffleButton();
    void OnShuffleButtonPressed();
    void OnPowerupCardSelected(PowerupCard* selectedCard);
    void CloseAndStartWave();
    void DelayedClose() {}
    // Closes the panel without buying.
    void Skip();

    bool isOpen() const;
    // True from a purchase until the panel has closed.
    bool closing() const { return closing_; }
    // Pays `amount` in-match coins; false (nothing paid) when the balance is short.
    static bool Spend(int amount);
    static int Coins();

  private:
    engine::Routine CloseRoutine(engine::Ref<PowerupCard> bought);
    void SetInteractable(bool on);
    void Finish(bool bought);
    void BindButtons();
    // The cards and the shuffle follow the balance while the panel is open (a kill can pay a
    // coin just after it opened).
    void OnCoinsChanged();
    bool bound_ = false;
    bool closing_ = false;
    engine::Ref<engine::Component> coinSource_;
    engine::EventToken coinToken_ = 0;
};

}  // namespace game
