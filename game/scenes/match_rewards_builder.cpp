/*
 * Builds a match's reward screens, the scenery that scrolls by, and the MatchLoop that ties them
 * together. BuildMatchRewards makes the powerup panel, the building popup and the scenery in turn,
 * then hands them to the loop and connects the HUD and the shop to it. Both reward screens follow
 * one pattern: a holder object that stays on carries the logic, and a child root that starts
 * switched off carries what is drawn. The callbacks between the parts hold a Ref and test it, so a
 * call made after its target is gone does nothing or returns null.
 */
#include "game/scenes/match_rewards_builder.h"

#include <string>

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/board/board_builder.h"
#include "game/board/drag_manager.h"
#include "game/board/grid_parent.h"
#include "game/content/building_data.h"
#include "game/economy/economy_builder.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/building_popup_cells.h"
#include "game/match/game_initializer.h"
#include "game/match/match_loop.h"
#include "game/match/wave_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/power_up_container.h"
#include "game/powerups/powerup_popup.h"
#include "game/presentation/canvas_data.h"
#include "game/presentation/moveable_elements.h"
#include "game/scenes/game_content.h"
#include "game/scenes/game_scenes.h"

namespace game {

namespace {

const glm::vec4 kWhite{1.0f};
const glm::vec4 kGold{1.0f, 0.86f, 0.3f, 1.0f};

// The pivot comes last here so that it can default to the centre; CreateUiRect takes it before the
// position.
engine::RectTransform* Box(const std::string& name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    return engine::CreateUiRect(name, parent, anchor, pivot, position, size);
}

engine::RectTransform* Full(const std::string& name, engine::Transform& parent,
                            glm::vec4 margins = glm::vec4(0.0f)) {
    return engine::CreateStretchedUiRect(name, parent, margins);
}

// Pictures let presses through unless hit is set, as it is for button backgrounds and the shade.
// Whether the aspect is kept is settled once, from the sprite name given here; setting another
// sprite later does not change it. Callers that want a sprite stretched over its rect turn
// preserveAspect off afterwards.
engine::Image* Picture(engine::RectTransform& r, const std::string& sprite, bool hit = false,
                       glm::vec4 color = kWhite) {
    auto* img = r.gameObject().AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = hit;
    img->preserveAspect = !sprite.empty();
    return img;
}

// The text is added to the rect it is given and takes its room from it. The texts of both reward
// screens come through here, so they share the bold face and the outline of 3.
engine::Text* Label(engine::RectTransform& r, float size, glm::vec4 color, const std::string& text,
                    bool wrap = false) {
    auto* t = r.gameObject().AddComponent<engine::Text>();
    t->fontSize = size;
    t->color = color;
    t->bold = true;
    t->outline = true;
    t->outlineWidth = 3.0f;
    t->wrap = wrap;
    t->text = text;
    return t;
}

// The position is that of the button's centre, because Box is left at its default pivot. Callers
// that think in edges must add half the size themselves, as BuildPowerupPanel does.
engine::Button* PillButton(const std::string& name, engine::Transform& parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, const std::string& sprite) {
    engine::RectTransform* r = Box(name, parent, anchor, position, size);
    engine::Image* bg = Picture(*r, sprite, true);
    // Lets the background fill the whole button whatever the sprite's own proportions.
    bg->preserveAspect = false;
    auto* b = r->gameObject().AddComponent<engine::Button>();
    b->SetTargetGraphic(bg);
    return b;
}

// The dimmed screen, the dark card and its ribbon title shared by both reward screens.
engine::RectTransform* RewardFrame(engine::Transform& root, const std::string& name,
                                   const std::string& title, glm::vec2 size, float y,
                                   const RewardsLayout& layout) {
    // The shade covers the whole root and takes presses, so nothing beneath the open screen can be
    // pressed through it.
    engine::RectTransform* shade = Full(name + " Shade", root);
    Picture(*shade, "", true, layout.shade);
    // The frame is a sibling of the shade, not its child, and is moved from the middle of the
    // screen by y.
    engine::RectTransform* frame = Box(name + " Frame", root, {0.5f, 0.5f}, {0.0f, y}, size);
    Picture(*frame, "ui_panel_dark")->preserveAspect = false;
    // The ribbon's centre lies 70 above the frame's top edge. At 240 high it reaches 190 above
    // that edge and 50 below it, so content placed at the top of the frame has to start lower than
    // 50.
    engine::RectTransform* ribbon =
        Box(name + " Ribbon", frame->transform(), {0.5f, 1.0f}, {0.0f, 70.0f}, {820.0f, 240.0f});
    Picture(*ribbon, "ui_banner");
    engine::RectTransform* titleRect =
        Box(name + " Title", ribbon->transform(), {0.5f, 0.5f}, {0.0f, 20.0f}, {620.0f, 110.0f});
    Label(*titleRect, 64.0f, kWhite, title);
    // The frame is returned so that callers hang their content from it; the ribbon and title move
    // along with it.
    return frame;
}

// ---- The powerup panel

PowerupCard* BuildCard(int index, engine::Transform& row, float x, PowerUpContainer* panel,
                       const RewardsLayout& layout) {
    // Slot and card are two rects of the same size. The slot keeps the place in the row, while the
    // card inside it is what PowerupCard gets as cardRect, so the card can be moved or scaled
    // without losing its place.
    engine::RectTransform* slot =
        Box("PowerupSlot_" + std::to_string(index), row, {0.5f, 0.5f}, {x, 0.0f}, layout.cardSize);
    engine::RectTransform* rect = Box("PowerupCard_" + std::to_string(index), slot->transform(),
                                      {0.5f, 0.5f}, {0.0f, 0.0f}, layout.cardSize);
    auto* group = rect->gameObject().AddComponent<engine::CanvasGroup>();
    // The background is the one picture on the card that takes presses, and it is the button's
    // target graphic.
    engine::Image* bg = Picture(*rect, "powerup_card_grey", true);
    bg->preserveAspect = false;
    auto* button = rect->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(bg);

    const glm::vec2 s = layout.cardSize;
    // Offsets count down from the card's top edge: the icon takes 32 to 202 and the title 214 to
    // 324.
    engine::RectTransform* icon = Box("Icon", rect->transform(), {0.5f, 1.0f}, {0.0f, -32.0f},
                                      {170.0f, 170.0f}, {0.5f, 1.0f});
    engine::Image* iconImage = Picture(*icon, "");
    engine::RectTransform* title = Box("Title", rect->transform(), {0.5f, 1.0f}, {0.0f, -214.0f},
                                       {s.x - 36.0f, 110.0f}, {0.5f, 1.0f});
    engine::Text* titleText = Label(*title, 40.0f, kWhite, "", true);
    // The title may wrap and also shrink from 40 down to 26, so that long names fit the fixed box.
    titleText->autoSize = true;
    titleText->fontSizeMin = 26.0f;
    titleText->fontSizeMax = 40.0f;
    engine::RectTransform* amount = Box("Amount", rect->transform(), {0.5f, 1.0f}, {0.0f, -190.0f},
                                        {s.x - 40.0f, 40.0f}, {0.5f, 1.0f});
    engine::Text* amountText = Label(*amount, 32.0f, kGold, "");

    // Stars: one per level the powerup can reach, lit for the levels taken.
    engine::RectTransform* stars =
        Box("Stars", rect->transform(), {0.5f, 0.0f}, {0.0f, 140.0f}, {s.x - 30.0f, 44.0f});
    std::vector<engine::Ref<engine::Toggle>> toggles;
    constexpr int kStars = 5;
    for (int k = 0; k < kStars; ++k) {
        // Spreads the stars evenly about the middle of the row: for k = 0 to 4 the offsets are
        // -92, -46, 0, 46 and 92.
        const float sx = (static_cast<float>(k) - (kStars - 1) / 2.0f) * 46.0f;
        engine::RectTransform* starRect = Box("Star_" + std::to_string(k), stars->transform(),
                                              {0.5f, 0.5f}, {sx, 0.0f}, {42.0f, 42.0f});
        // Each star is a dark picture with a lit one laid over it, so the row keeps its shape
        // whatever the level.
        Picture(*starRect, "ui_star", false, {0.15f, 0.12f, 0.18f, 0.75f});
        engine::RectTransform* lit = Full("Lit", starRect->transform());
        engine::Image* litImage = Picture(*lit, "ui_star");
        auto* toggle = starRect->gameObject().AddComponent<engine::Toggle>();
        // The stars show a level and are not for pressing, so the player cannot flip them.
        toggle->interactable = false;
        toggle->tintTransition = false;
        // As the toggle's graphic, the lit star shows when the toggle is on; when it is off the
        // dark one is left.
        toggle->graphic = litImage;
        toggles.emplace_back(toggle);
    }

    engine::RectTransform* pill = Box("PriceFrame", rect->transform(), {0.5f, 0.0f}, {0.0f, 40.0f},
                                      {210.0f, 66.0f}, {0.5f, 0.0f});
    Picture(*pill, "", false, {0.1f, 0.07f, 0.05f, 0.75f});
    // The coin spans 10 to 62 from the frame's left edge and the price starts at 66. In a frame
    // 210 wide, with 12 kept free on the right, 132 remain for the number.
    engine::RectTransform* coin =
        Box("Coin", pill->transform(), {0.0f, 0.5f}, {10.0f, 0.0f}, {52.0f, 52.0f}, {0.0f, 0.5f});
    Picture(*coin, "coin");
    engine::RectTransform* price = Full("Price", pill->transform(), {66.0f, 0.0f, 12.0f, 0.0f});
    engine::Text* priceText = Label(*price, 44.0f, kGold, "");

    auto* card = rect->gameObject().AddComponent<PowerupCard>();
    card->TitleText = titleText;
    card->PercentIncreaseText = amountText;
    card->PriceText = priceText;
    card->IconImage = iconImage;
    // The card points back to its panel, and BuildPowerupPanel adds the card to the panel's list,
    // so the two can reach each other.
    card->powerUpContainer = panel;
    card->buyButton = button;
    // Star order is left to right, so index 0 is the leftmost.
    card->inactiveStars = toggles;
    card->StarsData = &stars->gameObject();
    card->cardBG = bg;
    card->canvasdata = group;
    card->cardRect = rect;
    return card;
}

// The PowerUpContainer sits on the holder, which is left on, and everything drawn hangs from the
// root below it. Keep them apart: with the component on the root, switching the screen off would
// switch the component off too.
PowerUpContainer* BuildPowerupPanel(engine::Transform& popups, PowerupsManager* offers,
                                    ParametersManager* parameters, const RewardsLayout& layout) {
    engine::RectTransform* holder = Full("PowerupPanel", popups);
    auto* panel = holder->gameObject().AddComponent<PowerUpContainer>();
    engine::RectTransform* root = Full("Powerup Panel", holder->transform());
    auto* group = root->gameObject().AddComponent<engine::CanvasGroup>();
    engine::RectTransform* frame = RewardFrame(root->transform(), "Powerup", "Choose a Powerup",
                                               layout.panelSize, layout.panelY, layout);
    engine::RectTransform* hint = Box("Powerup Hint", frame->transform(), {0.5f, 1.0f},
                                      {0.0f, -150.0f}, {880.0f, 60.0f}, {0.5f, 1.0f});
    Label(*hint, 38.0f, {0.85f, 0.9f, 1.0f, 1.0f}, "Buy one with your coins, or skip");

    engine::RectTransform* row = Box("Powerup Cards", frame->transform(), {0.5f, 0.5f},
                                     {0.0f, 20.0f}, {layout.cardSpacing * 3.0f, layout.cardSize.y});
    for (int i = 0; i < 3; ++i) {
        // Indices 0, 1 and 2 give -1, 0 and 1 times the spacing, so the middle card stands in the
        // centre of the row.
        const float x = (static_cast<float>(i) - 1.0f) * layout.cardSpacing;
        panel->powerupCards.emplace_back(BuildCard(i, row->transform(), x, panel, layout));
    }

    // Height of the buttons' lower edge above the frame's bottom; half the button height is added
    // because PillButton places centres. Shuffle and Skip each keep 20 from the middle line, which
    // leaves 40 between them.
    const float buttonY = 60.0f;
    engine::Button* shuffle =
        PillButton("Shuffle", frame->transform(), {0.5f, 0.0f},
                   {-layout.buttonSize.x / 2.0f - 20.0f, buttonY + layout.buttonSize.y / 2.0f},
                   layout.buttonSize, "ui_button_blue");
    // The three parts of the button are laid out from this size. On a button 120 high, side is 80:
    // the icon spans 18 to 98, the coin 120 to 180, and the price starts at 188.
    const float side = layout.buttonSize.y - 40.0f;
    engine::RectTransform* icon =
        Box("Icon", shuffle->transform(), {0.0f, 0.5f}, {18.0f, 4.0f}, {side, side}, {0.0f, 0.5f});
    Picture(*icon, "reroll");
    engine::RectTransform* coin = Box("Coin", shuffle->transform(), {0.0f, 0.5f},
                                      {side + 40.0f, 4.0f}, {60.0f, 60.0f}, {0.0f, 0.5f});
    Picture(*coin, "coin");
    engine::RectTransform* price =
        Full("ShufflePrice", shuffle->transform(), {side + 108.0f, 0.0f, 16.0f, 8.0f});
    engine::Text* priceText = Label(*price, 56.0f, kWhite, "50");

    engine::Button* skip =
        PillButton("Skip", frame->transform(), {0.5f, 0.0f},
                   {layout.buttonSize.x / 2.0f + 20.0f, buttonY + layout.buttonSize.y / 2.0f},
                   layout.buttonSize, "ui_button_grey");
    engine::RectTransform* skipLabel = Full("Label", skip->transform(), {0.0f, 0.0f, 0.0f, 8.0f});
    Label(*skipLabel, 56.0f, kWhite, "SKIP");

    panel->powerupManager = offers;
    panel->playerParams = parameters;
    panel->ShuffleButton = shuffle;
    panel->ShufflePriceText = priceText;
    panel->SkipButton = skip;
    // The root is handed over so that the screen can be shown later; BuildMatchRewards passes the
    // same object on to the HUD.
    panel->panelRoot = &root->gameObject();
    panel->panelGroup = group;
    root->gameObject().SetActive(false);
    return panel;
}

// ---- The building card popup

PowerupDataHolder* BuildChoice(int index, engine::Transform& row, float x,
                               const RewardsLayout& layout) {
    // The choice is one large button; its parts are collected in a PowerupDataHolder at the end.
    // The holder's owner is not set here but by BuildBuildingPopup, which knows the popup.
    engine::RectTransform* r = Box("PopupChoice_" + std::to_string(index), row, {0.5f, 0.5f},
                                   {x, 0.0f}, layout.choiceSize);
    engine::Image* bg = Picture(*r, "powerup_card_silver", true);
    bg->preserveAspect = false;
    auto* button = r->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(bg);
    const glm::vec2 s = layout.choiceSize;
    engine::RectTransform* icon =
        Box("Icon", r->transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {260.0f, 260.0f}, {0.5f, 1.0f});
    engine::Image* iconImage = Picture(*icon, "");
    // The badge overlaps the icon's bottom right corner. With a pivot of {0.7, 0.3}, a size of 120
    // and the offset of 10, it reaches 74 into the icon and 46 past it in both directions.
    engine::RectTransform* badgeRing = Box("Badge", icon->transform(), {1.0f, 0.0f},
                                           {10.0f, -10.0f}, {120.0f, 120.0f}, {0.7f, 0.3f});
    Picture(*badgeRing, "ui_circle");
    // The inset of 18 on each side leaves 84 of the 120 wide ring for the weapon picture.
    engine::RectTransform* badgeRect = Full("Weapon", badgeRing->transform(), glm::vec4(18.0f));
    engine::Image* badge = Picture(*badgeRect, "");
    // The icon ends 300 below the top edge, so the type line begins 18 under it.
    engine::RectTransform* type = Box("Type", r->transform(), {0.5f, 1.0f}, {0.0f, -318.0f},
                                      {s.x - 40.0f, 70.0f}, {0.5f, 1.0f});
    engine::Text* typeText = Label(*type, 50.0f, kWhite, "");
    typeText->autoSize = true;
    typeText->fontSizeMin = 30.0f;
    typeText->fontSizeMax = 50.0f;
    engine::RectTransform* level =
        Box("Level", r->transform(), {0.5f, 0.0f}, {0.0f, 36.0f}, {170.0f, 64.0f}, {0.5f, 0.0f});
    Picture(*level, "", false, {0.1f, 0.07f, 0.05f, 0.75f});
    engine::RectTransform* levelLabel = Full("LevelText", level->transform());
    engine::Text* levelText = Label(*levelLabel, 42.0f, kGold, "Lv 1");
    // The level box takes 36 to 100 above the bottom edge, and this note sits above it from 112 to
    // 162.
    engine::RectTransform* note = Box("AllCells", r->transform(), {0.5f, 0.0f}, {0.0f, 112.0f},
                                      {s.x - 30.0f, 50.0f}, {0.5f, 0.0f});
    Label(*note, 32.0f, {0.7f, 1.0f, 0.6f, 1.0f}, "on every free cell");
    // Hidden at first; the holder gets the object, not the text, so that the whole line can be
    // switched on for a choice that needs it.
    note->gameObject().SetActive(false);

    auto* holder = r->gameObject().AddComponent<PowerupDataHolder>();
    holder->levelText = levelText;
    holder->TypeText = typeText;
    holder->icon = iconImage;
    holder->button = button;
    holder->allCellsNote = &note->gameObject();
    holder->badge = badge;
    return holder;
}

// Three components share the holder object and are tied to each other here: the popup and the
// dummy point at one another, and the cells point at the dummy and the player's grid. As with the
// powerup panel, the holder stays on while the drawn root starts off.
PowerupDummy* BuildBuildingPopup(engine::Transform& popups, const PowerupContent& rewards,
                                 const BoardObjects& board, const EconomyObjects& economy,
                                 const GameContent& content, const RewardsLayout& layout) {
    engine::RectTransform* holderRect = Full("BuildingPopup", popups);
    engine::GameObject& holder = holderRect->gameObject();
    auto* popup = holder.AddComponent<PowerupPopupManager>();
    auto* dummy = holder.AddComponent<PowerupDummy>();
    auto* cells = holder.AddComponent<BuildingPopupCells>();
    engine::RectTransform* root = Full("Building Popup", holderRect->transform());
    engine::RectTransform* frame =
        RewardFrame(root->transform(), "Popup", "Pick a Card", {1000.0f, 860.0f}, 40.0f, layout);
    engine::RectTransform* hint = Box("Popup Hint", frame->transform(), {0.5f, 1.0f},
                                      {0.0f, -150.0f}, {880.0f, 60.0f}, {0.5f, 1.0f});
    Label(*hint, 38.0f, {0.85f, 0.9f, 1.0f, 1.0f}, "A free fort for your grid");
    engine::RectTransform* row =
        Box("Popup Choices", frame->transform(), {0.5f, 0.5f}, {0.0f, -50.0f},
            {layout.choiceSpacing * 2.0f, layout.choiceSize.y});
    for (int i = 0; i < 2; ++i) {
        // Two choices at -0.5 and 0.5 times the spacing, so they stand one full spacing apart
        // about the middle.
        const float x = (static_cast<float>(i) - 0.5f) * layout.choiceSpacing;
        PowerupDataHolder* choice = BuildChoice(i, row->transform(), x, layout);
        // Links both ways: the choice knows its popup, and the popup lists its choices from left
        // to right.
        choice->owner = popup;
        popup->holders.emplace_back(choice);
    }
    root->gameObject().SetActive(false);

    // Set before the opening index is drawn, because the draw depends on how many options there
    // are. With an empty list nothing is drawn and currentIndex keeps its starting value.
    dummy->powerupOptions = rewards.buildingChoices;
    dummy->powerupManager = popup;
    popup->dummy = dummy;
    popup->root = &root->gameObject();
    // Each match opens on a choice of its own (from the seeded random source).
    if (!dummy->powerupOptions.empty())
        popup->currentIndex =
            engine::Random::Range(0, static_cast<int>(dummy->powerupOptions.size()));
    cells->grid = board.playerGrid;
    cells->dummy = dummy;
    cells->dragManager = board.dragManager;
    // A plain pointer into the content, which therefore has to outlive the popup. It is null when
    // the content has no board.
    cells->catalogue = content.board ? content.board->buildings.get() : nullptr;
    cells->selector = economy.shop.selector;
    engine::Ref<BuildingPopupCells> lookup(cells);
    // The popup looks definitions up through the cells component. Callers must be ready for null,
    // which is also the answer once that component is gone.
    popup->definitionFor = [lookup](const PowerupSpec& spec) -> const BuildingData* {
        return lookup ? lookup->DefinitionFor(spec) : nullptr;
    };
    // Comes last, when the fields above and the popup's lookup are in place.
    cells->Bind();
    return dummy;
}

// ---- The scenery strip

void CloneRenderers(GameInitializer::Renderers& list, engine::Transform& tile) {
    // The size is read before the loop because each copy is appended to the same list. Testing
    // list.size() in the loop would make it chase its own copies without end.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // This points at the component and not into the list, so it stays good when the list grows
        // below.
        const engine::SpriteRenderer* src = list[i].Get();
        if (!src) continue;
        engine::GameObject* go = engine::CreateObject(src->gameObject().name, &tile);
        // Local values are taken over unchanged, so a copy stands to its tile as the source stands
        // to its own parent.
        go->transform().localPosition = src->transform().localPosition;
        go->transform().localScale = src->transform().localScale;
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = src->sprite;
        sr->size = src->size;
        sr->color = src->color;
        sr->pivot = src->pivot;
        sr->sortingLayer = src->sortingLayer;
        sr->sortingOrder = src->sortingOrder;
        // The copy joins the dresser's list, so whatever later goes through that list reaches the
        // copies as well.
        list.emplace_back(sr);
    }
}

// Gathers the battlefield and its copies under one root that MoveableElements can move. Without a
// GameInitializer in the scene there are no backgrounds or grounds to list, but the component is
// still made and returned.
MoveableElements* BuildScenery(MatchBuildContext& c, const BattlefieldAdvance& advance) {
    GameInitializer* dresser = c.scene.FindObjectOfType<GameInitializer>(true);
    engine::GameObject* root = c.scene.CreateObject("Scenery", &c.world);
    auto* scenery = root->AddComponent<MoveableElements>();
    scenery->DeltaX = advance.DeltaX;
    scenery->axis = advance.axis;
    scenery->BackgroundWidthDifference = advance.BackgroundWidthDifference;
    scenery->duration = advance.duration;
    scenery->scrollingBackgrounds = advance.backgrounds;
    scenery->mainCam = c.camera;
    if (dresser) {
        engine::Transform& field = dresser->transform();
        // The field moves under the scenery root before any tile is placed. The tiles read its
        // localPosition below, and that has to be measured from the root they share.
        field.SetParent(&root->transform(), true);
        scenery->Backgrounds.emplace_back(&field);
        // Counted before any copies are added, so it tells whether the field has a ground of its
        // own.
        const size_t grounds = dresser->BaseImageRenderers.size();
        if (grounds > 0) scenery->grounds.push_back(dresser->BaseImageRenderers[0]);
        // The field itself is number 0, so copies start at 1, and a count of 1 or less adds none.
        for (int k = 1; k < advance.backgroundCount; ++k) {
            engine::GameObject* tile =
                engine::CreateObject("Scenery Tile " + std::to_string(k), &root->transform());
            // Each tile is set off from the field along the axis. With axis {1, 0} and a width
            // difference of 40, tile 2 lies 80 to the right of the field.
            tile->transform().localPosition =
                field.localPosition + glm::vec3(advance.axis, 0.0f) *
                                          advance.BackgroundWidthDifference * static_cast<float>(k);
            // Has to be read before the copying: the first ground this tile adds lands at this
            // index, and the check further down finds out whether one was added.
            const size_t firstGround = dresser->BaseImageRenderers.size();
            CloneRenderers(dresser->BaseImageRenderers, tile->transform());
            CloneRenderers(dresser->TreeRenderers, tile->transform());
            CloneRenderers(dresser->SmallTreeRenderers, tile->transform());
            CloneRenderers(dresser->TreeVar2Renderers, tile->transform());
            CloneRenderers(dresser->BushRenderers, tile->transform());
            CloneRenderers(dresser->StoneRenderers, tile->transform());
            scenery->Backgrounds.emplace_back(&tile->transform());
            if (grounds > 0 && firstGround < dresser->BaseImageRenderers.size())
                scenery->grounds.push_back(dresser->BaseImageRenderers[firstGround]);
        }
    }
    // Dust at the hero's feet while the field goes by.
    if (Combatant* hero = c.hero.Get()) {
        // The dust is a child of the hero and so goes where the hero goes. Without a hero, scenery
        // gets neither particles nor a hero here.
        engine::GameObject* dustObject = engine::CreateObject("AdvanceDust", &hero->transform());
        dustObject->transform().localPosition = {0.0f, -1.2f, 0.0f};
        auto* dust = dustObject->AddComponent<engine::ParticleSystem>();
        // The dust does not start by itself; the scenery component receives it below and its
        // duration matches the advance.
        dust->playOnAwake = false;
        dust->loop = true;
        dust->duration = advance.duration;
        dust->rateOverTime = 14.0f;
        dust->shape = engine::ParticleShape::Circle;
        dust->shapeRadius = 1.0f;
        dust->startSpeedMin = 1.0f;
        dust->startSpeedMax = 3.0f;
        dust->startSizeMin = 1.2f;
        dust->startSizeMax = 2.4f;
        dust->startLifetimeMin = 0.4f;
        dust->startLifetimeMax = 0.8f;
        // Both start colours are the same, so the particles do not vary in tint.
        dust->startColor = dust->startColorAlt = {0.85f, 0.78f, 0.65f, 0.8f};
        dust->colorOverLifetime = true;
        dust->sprite = advance.particleSprite;
        // Well above what is needed: 14 a second living at most 0.8 seconds makes about 11 at a
        // time.
        dust->maxParticles = 40;
        dust->sortingLayer = engine::SortingLayer::Effects;
        scenery->particles = dust;
        scenery->hero = &hero->transform();
    }
    return scenery;
}

}  // namespace

// The popups transform is the parent of both reward screens. The content is referred to and not
// copied, so it must live as long as the match.
MatchRewards BuildMatchRewards(MatchBuildContext& c, engine::Transform& popups,
                               const GameContent& content, const BoardObjects& board,
                               const EconomyObjects& economy, WaveManager* waves,
                               ParametersManager* parameters, const RewardsLayout& layout) {
    MatchRewards out;
    // Used when the content has no powerups, so the code below can read empty lists without
    // testing a pointer each time. It is static so that the reference stays good.
    static const PowerupContent kNone;
    const PowerupContent& rewards = content.powerups ? *content.powerups : kNone;

    auto* offers = c.scene.CreateObject("PowerupsManager")->AddComponent<PowerupsManager>();
    offers->Configure(rewards.definitions);
    offers->parametersManager = parameters;

    out.panel = BuildPowerupPanel(popups, offers, parameters, layout);
    // The popup's cards go onto the player's grid, so without one no popup is built and the loop
    // is given out.popup as it started.
    if (board.playerGrid)
        out.popup = BuildBuildingPopup(popups, rewards, board, economy, content, layout);
    out.scenery = BuildScenery(c, content.advance);

    auto* loop = c.scene.CreateObject("MatchLoop")->AddComponent<MatchLoop>();
    loop->waves = waves;
    loop->powerupPanel = out.panel;
    loop->buildingPopup = out.popup;
    loop->parameters = parameters;
    loop->gamedata = &content.gameData;
    // The same duration the scenery gets, so the loop's timing and the movement agree.
    loop->advanceSeconds = content.advance.duration;
    engine::Ref<MoveableElements> scenery(out.scenery);
    loop->startAdvance = [scenery] {
        if (scenery) scenery->MoveForward();
    };
    // The loop opens the powerup panel by way of the HUD: openPowerupPanel calls
    // InitializePowerupContainer on the hub, and the hub is given the panel's root and a call to
    // its Init. Without a HUD neither callback is set here.
    if (CanvasData* hub = c.hud) {
        engine::Ref<PowerUpContainer> panel(out.panel);
        hub->powerupContainer = panel->panelRoot;
        hub->initializePowerupPanel = [panel] {
            if (panel) panel->Init();
        };
        engine::Ref<CanvasData> h(hub);
        loop->openPowerupPanel = [h] {
            if (h) h->InitializePowerupContainer();
        };
    }
    // Sends the shop's fight press to the loop. Without a shop, OnFightPressed is not connected
    // here.
    if (UIGearPurchase* shop = economy.shop.shop) {
        engine::Ref<MatchLoop> l(loop);
        shop->fightHandler = [l] {
            if (l) l->OnFightPressed();
        };
    }
    out.loop = loop;
    return out;
}

}  // namespace game
