// The home scene, built from code and data/layouts/home.json: the selected level's battlefield
// as a darkened backdrop; the top bar with the saved coins and diamonds and the settings
// button; the tab bar (upgrades, battle, skills) with its three panels; the level-select screen
// that cross-fades with them; and the pop-ups (settings, level-up, continue a saved match) with
// the coin burst above everything. Placement is in reference units of the 1080 x 1920 canvas,
// y up; every control has a unique object name, which is how scripts and tests press it.
#include "game/scenes/home_scene_builder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/custom_image_slider.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_bar_custom.h"
#include "engine/ui/scroll_rect.h"
#include "game/content/item_data.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/match/init.h"
#include "game/meta/home_screen_manager.h"
#include "game/meta/skills_manager.h"
#include "game/scenes/ui_factory.h"

namespace game {

namespace {

// Offsets in this file are plain numbers in these reference units, so the middle column of the
// screen is kW * 0.5 = 540. Positions near the right edge are written as kW minus a distance.
constexpr float kW = engine::Canvas::kReferenceWidth;
constexpr float kH = engine::Canvas::kReferenceHeight;

const glm::vec4 kWhite{1.0f};
// Black at 72 percent opacity, the dimmer behind the cards that Modal makes. The level-select
// screen uses its own lighter shade.
const glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.72f};

// A rectangle by its centre in the parent (from the bottom-left corner), or anchored anywhere.
UiRectLayout At(glm::vec2 centre, glm::vec2 size) {
    // Both anchors collapse onto the parent's bottom-left corner, so the position is measured from
    // there and does not stretch with the parent. At({540, 300}, {560, 200}) covers x 260 to 820
    // and y 200 to 400. Centred measures from the parent's middle instead, so the two cannot be
    // swapped without converting the offsets.
    UiRectLayout r;
    r.anchorMin = r.anchorMax = {0.0f, 0.0f};
    r.position = centre;
    r.size = size;
    return r;
}
using ui::Centred;
using ui::Fill;

// Holds what the build steps share: the HomeScreenManager they wire controls into, the content
// band between the bars, and the list of tab panels. Build sets these in a fixed order and the
// other steps read them unchecked. A Builder lives for one build only, so nothing that stays in
// the scene may keep a pointer to it.
class Builder {
  public:
    // The scene and the content are held by reference, and layout_ refers into the content, so
    // both must outlive the Builder.
    Builder(engine::Scene& scene, const GameContent& content)
        : scene_(scene), content_(content), layout_(content.homeLayout) {}

    // Makes a one-line text that shrinks to fit its box instead of wrapping. The size may fall to
    // half of the requested one but not below 10: a request for 56 can go down to 28.
    engine::Text* Label(const std::string& name, engine::Transform& parent, const UiRectLayout& r,
                        float size, const glm::vec4& color, const std::string& text = {},
                        bool bold = true, bool outline = true) {
        TextLayout t;
        t.rect = r;
        t.fontSize = size;
        t.color = color;
        t.bold = bold;
        t.text = text;
        engine::Text* label = ui::CreateText(scene_, name, parent, t);
        label->outline = outline;
        label->wrap = false;
        label->autoSize = true;
        label->fontSizeMax = size;
        label->fontSizeMin = std::max(10.0f, size * 0.5f);
        return label;
    }

    // Makes a decorative image that ignores raycasts, so it never takes a press meant for the
    // control it lies on. Callers that need hits switch raycastTarget back on or use
    // ui::CreateImage directly. Pass aspect = false for panels, ribbons and bars that should
    // stretch to their rectangle.
    engine::Image* Picture(const std::string& name, engine::Transform& parent,
                           const UiRectLayout& r, const std::string& sprite,
                           const glm::vec4& color = kWhite, bool aspect = true) {
        engine::Image* img = ui::CreateImage(scene_, name, parent, r, color, sprite);
        img->raycastTarget = false;
        img->preserveAspect = aspect;
        return img;
    }

    // The caption fills the button with a negative size as its inset: 40 units narrower, 30
    // shorter and lifted by 6. On a 400 x 150 button the caption box is 360 x 120. Buttons that
    // compose their own face pass an empty text and add children afterwards.
    engine::Button* Btn(const std::string& name, engine::Transform& parent, const UiRectLayout& r,
                        const std::string& sprite, const std::string& text, float fontSize) {
        ButtonLayout b;
        b.rect = r;
        b.sprite = sprite;
        b.label.rect = Fill();
        b.label.rect.position = {0.0f, 6.0f};
        b.label.rect.size = {-40.0f, -30.0f};
        b.label.fontSize = fontSize;
        b.label.bold = true;
        b.label.text = text;
        engine::Button* button = ui::CreateButton(scene_, name, parent, b);
        // ui::CreateButton returns the button and not its caption, so the text is fetched as the
        // first child. This has to happen before callers add children of their own. The caption is
        // kept on one line and may shrink from fontSize.
        if (engine::Transform* l = button->transform().GetChild(0))
            if (auto* label = l->gameObject().GetComponent<engine::Text>()) {
                label->wrap = false;
                label->autoSize = true;
                label->fontSizeMax = fontSize;
            }
        return button;
    }

    engine::GameObject* Node(const std::string& name, engine::Transform& parent,
                             const UiRectLayout& r) {
        return ui::CreateRectObject(scene_, name, parent, r);
    }

    engine::CanvasGroup* Group(const std::string& name, engine::Transform& parent,
                               const UiRectLayout& r) {
        return Node(name, parent, r)->AddComponent<engine::CanvasGroup>();
    }

    // A ribbon with a title on it.
    // `centred`: `centre` is an offset from the parent's centre, else from its bottom-left.
    engine::Text* Banner(const std::string& name, engine::Transform& parent, glm::vec2 centre,
                         float width, const std::string& text, bool centred = false) {
        // The height follows from the width by the ribbon's 512 to 160 proportion, so 560 wide
        // gives 175 high. The image can therefore be stretched to the rectangle without
        // distortion.
        const glm::vec2 size{width, width * 160.0f / 512.0f};
        engine::Image* ribbon =
            Picture(name, parent, centred ? Centred(centre, size) : At(centre, size), "ui_banner",
                    kWhite, false);
        // Keeps the title on the flat part of the ribbon: 34 percent narrower, 42 percent shorter
        // and raised by a tenth of the height. For a 560 x 175 ribbon that is a box of about 370 x
        // 101 with a font size of 73.5. The title text is returned, not the ribbon, so a caller
        // can change the wording later.
        UiRectLayout title = Fill();
        title.position = {0.0f, size.y * 0.1f};
        title.size = {-size.x * 0.34f, -size.y * 0.42f};
        return Label(name + " Title", ribbon->transform(), title, size.y * 0.42f, kWhite, text);
    }

    // A dimmed full-screen layer holding a dark card in its centre; returns the card.
    engine::GameObject* Modal(const std::string& name, engine::Transform& parent, glm::vec2 size,
                              engine::GameObject*& root) {
        // The shade is the root of the pop-up: callers put their component on it and switch it to
        // show or hide the whole thing, while content goes on the returned card. It comes from
        // ui::CreateImage because Picture would turn off its raycasts and let presses through to
        // the screen below.
        engine::Image* shade = ui::CreateImage(scene_, name, parent, Fill(), kShade);
        root = &shade->gameObject();
        engine::Image* card = Picture(name + " Card", shade->transform(),
                                      Centred({0.0f, 0.0f}, size), "ui_panel_dark", kWhite, false);
        // Picture turned raycasts off; with them on again, a press on an empty part of the card
        // hits the card and not the shade behind it.
        card->raycastTarget = true;
        return &card->gameObject();
    }

    // An icon followed by an amount, left aligned from `left`.
    engine::Text* Amount(const std::string& name, engine::Transform& parent, glm::vec2 left,
                         float height, const std::string& icon, const glm::vec4& color,
                         float width = 220.0f) {
        // `left.x` is the icon's left edge and `left.y` the middle of the line. With left.x = 60,
        // height 60 and width 190 the icon covers 60 to 120 and the text 132 to 322. The " Icon"
        // suffix matters, because BuildTopBar finds the icons again by that name.
        Picture(name + " Icon", parent, At({left.x + height * 0.5f, left.y}, {height, height}),
                icon);
        engine::Text* t = Label(
            name, parent, At({left.x + height + 12.0f + width * 0.5f, left.y}, {width, height}),
            height * 0.72f, color, "0");
        // Left alignment keeps the first digit beside the icon however long the number becomes.
        t->alignment = engine::TextAnchor::MiddleLeft;
        return t;
    }

    void Build();

  private:
    void BuildTopBar(engine::Transform& parent);
    void BuildTabs(engine::Transform& parent);
    engine::GameObject* BuildBattlePanel(engine::Transform& parent);
    engine::GameObject* BuildUpgradesPanel(engine::Transform& parent);
    engine::GameObject* BuildSkillsPanel(engine::Transform& parent);
    void BuildLevelSelect(engine::Transform& parent);
    void BuildSettings(engine::Transform& parent);
    void BuildLevelUp(engine::Transform& parent);
    void BuildSavedMatch(engine::Transform& parent);
    void BuildBurst(engine::Transform& parent);
    LevelSelectionContainer* LevelCard(engine::Transform& parent, const std::string& name,
                                       const UiRectLayout& r, bool pressable);

    engine::Scene& scene_;
    const GameContent& content_;
    const HomeLayout& layout_;
    // Belongs to a scene object, not to the Builder. Build must create it before calling any of
    // the panel, bar or pop-up steps, since they write their controls into it without a null
    // check.
    HomeScreenManager* home_ = nullptr;
    // The content area between the top bar and the tab bar.
    float contentBottom_ = 0.0f, contentTop_ = 0.0f;
    // Filled in the order upgrades, battle, skills. BuildTabs pairs entry i with tab i, and Build
    // installs refresh callbacks by index, so the order must stay the same in all of these places.
    std::vector<engine::Ref<HomeScreenPanels>> panels_;
};

// ---- The level card ------------------------------------------------------------------------

// A level's battlefield in miniature: its ground, the two grids with the wall between, the
// level's name and map number under it, its diamond reward in the corner and a padlock while it
// is locked.
LevelSelectionContainer* Builder::LevelCard(engine::Transform& parent, const std::string& name,
                                            const UiRectLayout& r, bool pressable) {
    // Builds one card for two uses. With `pressable` it becomes a carousel card, with a Button and
    // its own number badge. Without it, it is the home screen's card, which ignores raycasts and
    // gets its number text from the caller. The images and texts that vary by level are handed to
    // the LevelSelectionContainer through its fields.
    engine::Image* frame = Picture(name, parent, r, "ui_panel", kWhite, false);
    frame->raycastTarget = pressable;
    auto* card = frame->gameObject().AddComponent<LevelSelectionContainer>();
    if (pressable) {
        auto* b = frame->gameObject().AddComponent<engine::Button>();
        b->SetTargetGraphic(frame);
        card->button = b;
    }
    engine::Transform& f = frame->transform();
    const glm::vec2 size = r.size;
    // Inside the parchment's rim (the sprite's border scales with the card).
    const float innerTop = size.y * 0.5f - size.y * 0.075f;
    // The picture gets what is left between the rims after the caption's 150 units and a gap of 8.
    // For a 600 x 1000 card the inner edges are y = 425 and -395, so the picture is 510 x 662 with
    // its centre at y = 94.
    const float innerBottom = -size.y * 0.5f + size.y * 0.105f;
    const float captionH = 150.0f;
    const glm::vec2 pic{size.x * 0.85f, innerTop - innerBottom - captionH - 8.0f};
    const glm::vec2 picCentre{0.0f, innerTop - pic.y * 0.5f};
    engine::GameObject* picture = Node(name + " Picture", f, Centred(picCentre, pic));
    engine::Transform& p = picture->transform();
    card->baseImage = Picture(name + " Ground", p, Fill(), "", kWhite, false);
    // Takes the tighter of the two fits, so the cells stay square and both grids stay inside the
    // picture. For a 510 x 662 picture the width allows 110.9 and the height 78.8, so a cell is
    // 78.8 units and four columns span about 327.
    const float cell = std::min(pic.x / 4.6f, pic.y / 8.4f);
    std::vector<engine::Ref<engine::Image>> cells;
    // The nesting fixes each cell's index as side * 8 + row * 4 + col, and the lines below rely on
    // it. Side 0 is the upper grid and side 1 the lower one; row 0 is next to the wall in both,
    // because y grows away from the middle.
    for (int side = 0; side < 2; ++side)
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col) {
                const float x = (static_cast<float>(col) - 1.5f) * cell * 1.05f;
                const float y = (side == 0 ? 1.0f : -1.0f) * (pic.y * 0.2f + row * cell * 1.05f);
                engine::Image* c =
                    Picture(name + " Cell " + std::to_string(side * 8 + row * 4 + col), p,
                            Centred({x, y}, {cell, cell}), "");
                // The enemy's cells are tinted red, as they are on the battlefield.
                if (side == 0) c->color = {1.0f, 0.72f, 0.7f, 1.0f};
                cells.emplace_back(c);
            }
    // The sixteen cells are split between two fields: the last one becomes gridImage and the other
    // fifteen go to extraGridImages, so each cell is in exactly one of them.
    card->gridImage = cells.back().Get();
    card->wallImage = Picture(name + " Wall", p, Centred({0.0f, 0.0f}, {pic.x, pic.x * 0.375f}), "",
                              kWhite, false);
    // Index 13 is 8 + 4 + 1: the lower side, the row farther from the wall, second column. The
    // highlight can reuse that cell's local position because both are children of the picture, and
    // being created later it is drawn over the cell.
    card->overlayImage = Picture(name + " Highlight", p,
                                 Centred(cells[13]->transform().localPosition, {cell, cell}), "");
    card->extraGridImages = {cells.begin(), cells.end() - 1};
    // Caption.
    card->levelNameText =
        Label(name + " Name", f, Centred({0.0f, innerBottom + 100.0f}, {pic.x, 66.0f}), 56.0f,
              layout_.textDark, "", true, false);
    card->mapIdText = Label(name + " Map", f, Centred({0.0f, innerBottom + 40.0f}, {pic.x, 48.0f}),
                            38.0f, layout_.textDark, "", false, false);
    // Diamond reward badge.
    engine::Image* badge = Picture(
        name + " Reward", p, Centred({pic.x * 0.5f - 85.0f, pic.y * 0.5f - 50.0f}, {150.0f, 76.0f}),
        "ui_panel_dark", kWhite, false);
    Picture(name + " Reward Icon", badge->transform(), Centred({-38.0f, 0.0f}, {50.0f, 50.0f}),
            "diamond");
    card->rewardText =
        Label(name + " Reward Amount", badge->transform(), Centred({24.0f, 0.0f}, {70.0f, 56.0f}),
              40.0f, layout_.diamondColor, "");
    if (pressable) {
        // The carousel's cards carry their number; the home card has the banner above it.
        engine::Image* number =
            Picture(name + " Number", p,
                    Centred({-pic.x * 0.5f + 86.0f, pic.y * 0.5f - 40.0f}, {156.0f, 64.0f}),
                    "ui_panel_dark", kWhite, false);
        card->levelNumberText = Label(name + " Number Text", number->transform(),
                                      Centred({0.0f, 2.0f}, {132.0f, 46.0f}), 34.0f, kWhite, "");
    }
    // Padlock.
    engine::GameObject* lock = Node(name + " Lock", p, Fill());
    // The lock node is the picture's last child, so its shade covers the ground, the grids and the
    // badges. The name and map number hang on the frame instead and stay readable on a locked
    // card.
    Picture(name + " Lock Shade", lock->transform(), Fill(), "", {0.0f, 0.0f, 0.0f, 0.35f}, false);
    Picture(name + " Lock Icon", lock->transform(),
            Centred({0.0f, 0.0f}, {pic.x * 0.45f, pic.x * 0.45f}), "ui_lock");
    // The field takes the node that holds both the shade and the padlock, so switching one object
    // shows or hides the two together.
    card->lockIcon = lock;
    return card;
}

// ---- Top bar -------------------------------------------------------------------------------

void Builder::BuildTopBar(engine::Transform& parent) {
    // The bar hangs from the top edge: its anchors span the parent's width, so a width of 0 means
    // no extra width, and the pivot at the top makes it grow downwards by h. Its children are
    // placed from its bottom-left corner, which makes h * 0.5 the middle line.
    const float h = layout_.topBarHeight;
    UiRectLayout bar;
    bar.anchorMin = {0.0f, 1.0f};
    bar.anchorMax = {1.0f, 1.0f};
    bar.pivot = {0.5f, 1.0f};
    bar.size = {0.0f, h};
    engine::Image* strip = ui::CreateImage(scene_, "Top Bar", parent, bar, layout_.topBarColor);
    strip->raycastTarget = false;
    engine::Transform& t = strip->transform();
    const float y = h * 0.5f;
    auto pill = [&](const std::string& name, float x, float width) {
        return Picture(name, t, At({x, y}, {width, h * 0.62f}), "ui_panel_dark",
                       {1.0f, 1.0f, 1.0f, 0.9f}, false);
    };
    // Each pill is made before its counter so that it lies behind it. This one covers x 35 to 365
    // and its counter starts at 60; the diamonds' pill covers 410 to 710 and its counter starts at
    // 435.
    pill("Coins Pill", 200.0f, 330.0f);
    home_->coinsCount =
        Amount("Coins Count", t, {60.0f, y}, h * 0.5f, "coin", layout_.gold, 190.0f);
    pill("Diamonds Pill", 560.0f, 300.0f);
    home_->diamondsCount =
        Amount("Diamonds Count", t, {435.0f, y}, h * 0.5f, "diamond", layout_.diamondColor, 160.0f);
    // Amount returns only the number text, so the icons are looked up by the names it gave them.
    // The results are used unchecked: renaming a counter or the " Icon" suffix means changing
    // these lookups too.
    home_->coinTarget = &scene_.Find("Coins Count Icon")->transform();
    home_->diamondTarget = &scene_.Find("Diamonds Count Icon")->transform();
    engine::Image* gear =
        ui::CreateImage(scene_, "Settings Button", t, At({kW - 90.0f, y}, {h * 0.66f, h * 0.66f}),
                        kWhite, "ui_circle");
    gear->preserveAspect = true;
    // The Button needs a graphic that takes hits, which is why the circle comes from
    // ui::CreateImage. The gear on top is a Picture and lets the press through to it.
    auto* button = gear->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(gear);
    Picture("Settings Icon", gear->transform(), Centred({0.0f, 2.0f}, {h * 0.46f, h * 0.46f}),
            "ui_settings");
    home_->settingsButton = button;
}

// ---- Tabs ----------------------------------------------------------------------------------

void Builder::BuildTabs(engine::Transform& parent) {
    // Needs panels_ filled beforehand. Each tab is a slot that carries the PanelButtons component,
    // with the highlight below and a transparent press area above; the icon, caption, lock and dot
    // sit on a content node inside that press area.
    const float h = layout_.tabBarHeight;
    UiRectLayout bar;
    bar.anchorMin = {0.0f, 0.0f};
    bar.anchorMax = {1.0f, 0.0f};
    bar.pivot = {0.5f, 0.0f};
    bar.size = {0.0f, h};
    engine::Image* strip = ui::CreateImage(scene_, "Tab Bar", parent, bar, layout_.tabBarColor);
    UiRectLayout edge;
    edge.anchorMin = {0.0f, 1.0f};
    edge.anchorMax = {1.0f, 1.0f};
    edge.size = {0.0f, 8.0f};
    ui::CreateImage(scene_, "Tab Bar Edge", strip->transform(), edge, {0.95f, 0.75f, 0.3f, 1.0f})
        ->raycastTarget = false;
    auto* bar_ = strip->gameObject().AddComponent<ButtonSelectionManager>();
    bar_->tweenDuration = layout_.tabTweenDuration;
    bar_->activeAlpha = layout_.tabActiveAlpha;
    bar_->inactiveAlpha = layout_.tabInactiveAlpha;
    bar_->MoveOffset = layout_.tabMoveOffset;
    bar_->defaultIndex = layout_.defaultTab;
    // Index i also selects the tab's name, unlock level, label and panel, so these lists share one
    // order: upgrades, battle, skills. Reordering the tabs means reordering all of them.
    const char* icons[] = {"ui_upgrade", "sword_icon", "ui_star"};
    // A third of the width is 360, so the slots are centred at x = 180, 540 and 900 and are 344
    // wide, which leaves 16 units between neighbours.
    const float w = kW / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Tab " + HomeScreenManager::TabNames()[static_cast<size_t>(i)];
        engine::GameObject* tabGo =
            Node(name + " Slot", strip->transform(),
                 At({w * (static_cast<float>(i) + 0.5f), h * 0.5f}, {w - 16.0f, h - 24.0f}));
        auto* group = tabGo->AddComponent<engine::CanvasGroup>();
        auto* tab = tabGo->AddComponent<PanelButtons>();
        tab->canvasGroup = group;
        tab->levelToUnlock = layout_.tabUnlockLevels[static_cast<size_t>(i)];
        tab->tweenDuration = layout_.tabTweenDuration;
        tab->moveOffset = layout_.tabMoveOffset;
        tab->selectedScale = glm::vec3(1.12f, 1.12f, 1.0f);
        // The highlight behind the selected tab.
        engine::GameObject* sel = Node(name + " Highlight", tabGo->transform(), Fill());
        auto* selGroup = sel->AddComponent<engine::CanvasGroup>();
        Picture(name + " Highlight Image", sel->transform(),
                Centred({0.0f, 0.0f}, {w - 30.0f, h - 36.0f}), "ui_panel",
                {1.0f, 0.85f, 0.45f, 1.0f}, false);
        // The highlight has a CanvasGroup of its own, so its opacity can change independently of
        // the whole slot's group.
        tab->selectedCanvas = selGroup;
        // The pressable part, which grows when selected.
        engine::Image* hit =
            ui::CreateImage(scene_, name, tabGo->transform(), Fill(), {1, 1, 1, 0});
        // The Button sits on a fully transparent image that fills the slot, so the whole slot can
        // be pressed and not just the icon. This object carries the plain tab name without a
        // suffix, the one to look for when pressing a tab by name.
        auto* button = hit->gameObject().AddComponent<engine::Button>();
        button->SetTargetGraphic(hit);
        // The target graphic is invisible, so a press tint would have nothing to show.
        button->tintTransition = false;
        tab->Button = button;
        engine::GameObject* content = Node(name + " Content", hit->transform(), Fill());
        // The tab gets the content node, not the press area, as the transform to work on. Scaling
        // or moving it leaves the pressable rectangle unchanged.
        tab->ButtonTransform = &content->transform();
        engine::GameObject* active = Node(name + " Active", content->transform(), Fill());
        Picture(name + " Icon", active->transform(), Centred({0.0f, 22.0f}, {110.0f, 110.0f}),
                icons[i]);
        // Only the icon is under this node. The caption is its sibling, so the icon can be swapped
        // for the lock without touching the text.
        tab->ActiveSprite = active;
        tab->TypeText = Label(name + " Label", content->transform(),
                              Centred({0.0f, -62.0f}, {w - 40.0f, 52.0f}), 42.0f, kWhite,
                              layout_.tabLabels[static_cast<size_t>(i)]);
        engine::GameObject* lock = Node(name + " Lock", content->transform(), Fill());
        Picture(name + " Lock Icon", lock->transform(), Centred({0.0f, 10.0f}, {110.0f, 110.0f}),
                "ui_lock");
        // The number shown is one above the stored unlock value, so a stored 4 reads "Level 5".
        Label(name + " Lock Label", lock->transform(), Centred({0.0f, -62.0f}, {w - 40.0f, 46.0f}),
              34.0f, {0.8f, 0.8f, 0.85f, 1.0f},
              "Level " + std::to_string(layout_.tabUnlockLevels[static_cast<size_t>(i)] + 1));
        lock->SetActive(false);
        tab->lockSprite = lock;
        // A dot that tells there is something to buy.
        engine::Image* dot =
            Picture(name + " Dot", content->transform(), Centred({70.0f, 70.0f}, {44.0f, 44.0f}),
                    "ui_circle", {1.0f, 0.3f, 0.25f, 1.0f});
        dot->gameObject().SetActive(false);
        tab->notificationIcon = &dot->gameObject();
        // Links the tab to the panel with the same index. The check leaves a tab without a panel
        // if fewer panels were built, instead of reading past the end of the list.
        if (i < static_cast<int>(panels_.size())) tab->Panel = panels_[static_cast<size_t>(i)];
        bar_->panelButtons.emplace_back(tab);
    }
    home_->buttonSelectionManager = bar_;
    // Index 2 is the skills tab. If the tab order changes, this index and the panels_ indices used
    // in Build must change with it.
    home_->SkillTreePanelButton = bar_->panelButtons[2];
    home_->SkillTreeButton = bar_->panelButtons[2]->Button;
}

// ---- Battle panel --------------------------------------------------------------------------

engine::GameObject* Builder::BuildBattlePanel(engine::Transform& parent) {
    // Stacks the buttons up from the bottom of the content band and gives the level card the space
    // that remains. Above the band's bottom edge, PLAY covers 25 to 235 and LEVELS 250 to 400, and
    // the card starts at 420.
    engine::GameObject* panel = Node("Battle Panel", parent, Fill());
    engine::Transform& t = panel->transform();
    const float top = contentTop_, bottom = contentBottom_;
    const float playY = bottom + 130.0f;
    const float levelsY = playY + 195.0f;
    const float cardTop = top - 120.0f, cardBottom = levelsY + 95.0f;
    const float cardH = cardTop - cardBottom;
    // The card keeps a portrait shape of 0.66 but is never wider than 640. If the band ran from
    // 240 to 1760, the card would be 980 high; 0.66 of that is 646.8, so the cap would apply.
    const float cardW = std::min(640.0f, cardH * 0.66f);
    home_->levelContainer = LevelCard(
        t, "Level Card", At({kW * 0.5f, (cardTop + cardBottom) * 0.5f}, {cardW, cardH}), false);
    engine::Text* title =
        Banner("Battle Banner", t, {kW * 0.5f, cardTop + 10.0f}, 560.0f, "Level 1");
    // LevelCard makes no number badge when it is not pressable, so the banner's title takes that
    // role. Without this line the home card would have no text for its level number.
    home_->levelContainer->levelNumberText = title;
    home_->levelSelectButton = Btn("Levels Button", t, At({kW * 0.5f, levelsY}, {400.0f, 150.0f}),
                                   "ui_button_blue", "LEVELS", 54.0f);
    home_->playButton =
        Btn("Play", t, At({kW * 0.5f, playY}, {600.0f, 210.0f}), "ui_button_green", "PLAY", 88.0f);
    return panel;
}

// ---- Upgrades panel ------------------------------------------------------------------------

engine::GameObject* Builder::BuildUpgradesPanel(engine::Transform& parent) {
    // Builds one row for each troop id in the meta data and three buy buttons in each row, for
    // health, armor and attack damage. The statIcons and stats arrays are read with the same index
    // and must keep the same order.
    engine::GameObject* panel = Node("Upgrades Panel", parent, Fill());
    engine::Transform& t = panel->transform();
    const MetaConfig& meta = content_.meta;
    Banner("Upgrades Banner", t, {kW * 0.5f, contentTop_ - 80.0f}, 560.0f, "Upgrades");
    Label("Upgrades Hint", t, At({kW * 0.5f, contentTop_ - 180.0f}, {980.0f, 50.0f}), 36.0f,
          {0.9f, 0.92f, 1.0f, 1.0f}, "Diamonds make your troops stronger for good", false);
    const size_t rows = meta.upgradeTroops.size();
    const float areaTop = contentTop_ - 220.0f, areaBottom = contentBottom_ + 30.0f;
    // Rows share the height evenly but are never more than 176 apart. In an area 1270 high, 8 rows
    // are 158.75 apart while 5 rows stop at 176. With no rows the division is skipped.
    const float pitch =
        rows ? std::min(176.0f, (areaTop - areaBottom) / static_cast<float>(rows)) : 0.0f;
    const float rowH = pitch - 12.0f;
    const char* statIcons[] = {"ui_heart", "ui_shield", "sword_icon"};
    const ItemData::UpgradeType stats[] = {ItemData::UpgradeType::Health,
                                           ItemData::UpgradeType::Armor,
                                           ItemData::UpgradeType::AttackDamage};
    for (size_t i = 0; i < rows; ++i) {
        const std::string& id = meta.upgradeTroops[i];
        const ItemData* item = content_.troops ? content_.troops->Find(id) : nullptr;
        // An id that the troop library does not have, or a missing library, is skipped without an
        // error. The index still advances, so the skipped row leaves an empty slot and the later
        // rows keep their places.
        if (!item) continue;
        const float y = areaTop - pitch * (static_cast<float>(i) + 0.5f);
        engine::Image* row = Picture("Upgrade Row " + id, t, At({kW * 0.5f, y}, {1064.0f, rowH}),
                                     "ui_panel", kWhite, false);
        engine::Transform& r = row->transform();
        // Inside the parchment's rim.
        const float left = -532.0f + 74.0f;
        const float faceSide = rowH - 64.0f;
        engine::Image* face =
            Picture("Upgrade Face " + id, r, Centred({left + 72.0f, 16.0f}, {faceSide, faceSide}),
                    "ui_circle", {0.85f, 0.92f, 1.0f, 1.0f});
        std::string head = item->troopIcon;
        // The first skin's head is preferred when it names one; otherwise the troop's general icon
        // stays.
        if (!item->SkinDatas.empty() && !item->SkinDatas.front().head.empty())
            head = item->SkinDatas.front().head;
        Picture("Upgrade Head " + id, face->transform(),
                Centred({0.0f, 0.0f}, {faceSide - 14.0f, faceSide - 14.0f}), head);
        Label("Upgrade Name " + id, r,
              Centred({left + 72.0f, -rowH * 0.5f + 27.0f}, {150.0f, 30.0f}), 28.0f,
              layout_.textDark, item->troopName, true, false);
        for (int s = 0; s < 3; ++s) {
            const std::string stat = UpgradesButton::StatName(stats[s]);
            // The object name uses "AttackDamage" where the stat is called "DamageFactor", so the
            // button is found as "Upgrade <id> AttackDamage". The other stats use their own names
            // unchanged.
            const std::string name =
                "Upgrade " + id + " " + std::string(stat == "DamageFactor" ? "AttackDamage" : stat);
            // `left` is -458, so the three centres fall at -185, 69 and 323. With buttons 246 wide
            // and 254 apart the gaps are 8, and the last one ends at 446, inside the rim at 458.
            const float bx = left + 150.0f + 123.0f + static_cast<float>(s) * 254.0f;
            engine::Button* b = Btn(name, r, Centred({bx, 4.0f}, {246.0f, rowH - 22.0f}),
                                    "ui_button_green", "", 10.0f);
            engine::Transform& bt = b->transform();
            // The component gets all it needs here: which troop, which stat and how to price it.
            // The base price and growth factor are the same for all the buttons; only the troop
            // and the stat differ.
            auto* up = b->gameObject().AddComponent<UpgradesButton>();
            up->upgradeButton = b;
            up->upgradableStatsParam = item;
            up->upgradetype = stats[s];
            up->defaultPrice = meta.upgradeDefaultPrice;
            up->priceIncreaseFactor = meta.upgradePriceIncreaseFactor;
            const float bh = rowH - 22.0f;
            up->perktest =
                Label(name + " Stat", bt, Centred({0.0f, bh * 0.5f - 30.0f}, {240.0f, 34.0f}),
                      28.0f, {1.0f, 1.0f, 1.0f, 0.9f});
            Picture(name + " Icon", bt, Centred({-70.0f, 6.0f}, {48.0f, 48.0f}), statIcons[s]);
            up->healthText =
                Label(name + " Value", bt, Centred({20.0f, 6.0f}, {130.0f, 46.0f}), 40.0f, kWhite);
            up->healthText->alignment = engine::TextAnchor::MiddleLeft;
            Picture(name + " Price Icon", bt, Centred({-36.0f, -bh * 0.5f + 32.0f}, {38.0f, 38.0f}),
                    "diamond");
            up->upgradeCostText =
                Label(name + " Price", bt, Centred({24.0f, -bh * 0.5f + 32.0f}, {90.0f, 38.0f}),
                      34.0f, layout_.diamondColor);
            up->upgradeCostText->alignment = engine::TextAnchor::MiddleLeft;
            // Collected across all rows, so that the upgrades panel's refresh callback in Build
            // can update every button in one pass.
            home_->upgradeButtons.emplace_back(up);
        }
    }
    home_->upgradeButtonPanel = panel;
    return panel;
}

// ---- Skills panel --------------------------------------------------------------------------

engine::GameObject* Builder::BuildSkillsPanel(engine::Transform& parent) {
    // Lays out the progress bar at the top, the buy button at the bottom and the cards in the
    // space between. The SkillsContainerManager on the panel is the hub: the cards, the bar, the
    // price text and the buy button are all handed to it.
    engine::GameObject* panel = Node("Skills Panel", parent, Fill());
    engine::Transform& t = panel->transform();
    const MetaConfig& meta = content_.meta;
    Banner("Skills Banner", t, {kW * 0.5f, contentTop_ - 80.0f}, 560.0f, "Skills");
    auto* track = panel->AddComponent<SkillsContainerManager>();
    track->SkillLevelValues = meta.skillPrices;
    track->NeutralBlue = {0.16f, 0.4f, 0.76f, 1.0f};
    track->YellowClaimed = {0.72f, 0.42f, 0.04f, 1.0f};
    // Progress.
    const float barY = contentTop_ - 190.0f;
    Picture("Skill Progress Back", t, At({kW * 0.5f, barY}, {900.0f, 56.0f}), "bar_bg", kWhite,
            false);
    engine::Image* fill =
        ui::CreateImage(scene_, "Skill Progress Fill", t,
                        At({kW * 0.5f - 444.0f, barY}, {0.0f, 44.0f}), kWhite, "bar_health_player");
    fill->raycastTarget = false;
    // Moves the pivot to the left edge so the bar grows to the right; with a centred pivot it
    // would spread both ways. The width is still 0 at this point, so changing the pivot does not
    // shift anything visible.
    if (auto* rt = fill->gameObject().GetComponent<engine::RectTransform>())
        rt->pivot = {0.0f, 0.5f};
    auto* slider = fill->gameObject().AddComponent<engine::CustomImageSlider>();
    slider->startvalue = 0.0f;
    // The full length is 888, twice the 444 by which the fill starts left of the centre. It runs
    // from x = 96 to 984, which leaves a margin of 6 at each end of the 900 wide background.
    slider->endvalue = 888.0f;
    slider->image = fill;
    track->Slider = slider;
    track->progressText =
        Label("Skill Progress Count", t, At({kW * 0.5f, barY}, {300.0f, 44.0f}), 36.0f, kWhite);
    // Cards: rows of three, bought left to right, top to bottom.
    const int n = std::max(0, layout_.skillCards);
    const float buyY = contentBottom_ + 110.0f;
    const float gridTop = barY - 60.0f, gridBottom = buyY + 110.0f;
    // Rounds up to whole rows: 7 cards need (7 + 2) / 3 = 3 rows. With no cards the result is 0,
    // and the next line then avoids dividing by it.
    const int rowsCount = (n + 2) / 3;
    const float pitchY = rowsCount ? (gridTop - gridBottom) / static_cast<float>(rowsCount) : 0.0f;
    const float cardH = std::min(250.0f, pitchY - 16.0f), cardW = 310.0f;
    for (int i = 0; i < n; ++i) {
        const std::string name = "Skill Card " + std::to_string(i);
        // The remainder picks the column and the quotient the row. Columns are 336 apart, centred
        // at x = 204, 540 and 876; card 4 is in the middle of the second row.
        const float x = kW * 0.5f + (static_cast<float>(i % 3) - 1.0f) * (cardW + 26.0f);
        const float y = gridTop - pitchY * (static_cast<float>(i / 3) + 0.5f);
        engine::Image* frame =
            Picture(name, t, At({x, y}, {cardW, cardH}), "ui_panel", kWhite, false);
        engine::Transform& c = frame->transform();
        auto* card = frame->gameObject().AddComponent<SkillsContainer>();
        card->Frame = frame;
        card->LevelText =
            Label(name + " Level", c, Centred({-70.0f, cardH * 0.5f - 36.0f}, {140.0f, 36.0f}),
                  30.0f, kWhite, "", true, false);
        card->LevelText->alignment = engine::TextAnchor::MiddleLeft;
        card->Icon =
            Picture(name + " Icon", c, Centred({-cardW * 0.5f + 80.0f, 4.0f}, {92.0f, 92.0f}), "");
        card->PerkTextPercent = Label(name + " Percent", c, Centred({48.0f, 4.0f}, {170.0f, 64.0f}),
                                      56.0f, kWhite, "", true, false);
        card->PerkTextType =
            Label(name + " Type", c, Centred({0.0f, -cardH * 0.5f + 44.0f}, {250.0f, 36.0f}), 30.0f,
                  kWhite, "", true, false);
        engine::Image* rank = Picture(
            name + " Rank", c,
            Centred({cardW * 0.5f - 40.0f, cardH * 0.5f - 38.0f}, {56.0f, 56.0f}), "ui_circle");
        card->PerkLevelText =
            Label(name + " Rank Number", rank->transform(), Centred({0.0f, 2.0f}, {44.0f, 40.0f}),
                  32.0f, layout_.textDark, "", true, false);
        // The claimed badge sits on the icon's corner.
        engine::Image* check =
            Picture(name + " Claimed", c, Centred({-cardW * 0.5f + 122.0f, -34.0f}, {56.0f, 56.0f}),
                    "ui_check");
        check->gameObject().SetActive(false);
        card->Filled = &check->gameObject();
        // Card and manager refer to each other. The cards join the list in index order, which is
        // also their order on screen, so the list position must keep matching the layout.
        card->manager = track;
        track->SkillContainers.emplace_back(card);
    }
    // Buy button with the price.
    engine::Button* buy =
        Btn("Skill Buy", t, At({kW * 0.5f, buyY}, {560.0f, 190.0f}), "ui_button_yellow", "", 10.0f);
    // The price and its coin need their own line, so Btn got an empty caption and the label, coin
    // and price are added here as separate children.
    Label("Skill Buy Label", buy->transform(), Centred({0.0f, 34.0f}, {420.0f, 60.0f}), 52.0f,
          kWhite, "LEARN");
    Picture("Skill Buy Coin", buy->transform(), Centred({-110.0f, -34.0f}, {54.0f, 54.0f}), "coin");
    track->InstaPoints = Label("Skill Price", buy->transform(),
                               Centred({40.0f, -34.0f}, {240.0f, 54.0f}), 44.0f, kWhite, "");
    track->UpgradeButton = buy;
    // The hand overlaps the right end of the buy button: it covers x 775 to 905 and the button
    // ends at 820. As a Picture it ignores raycasts, so a press there still reaches the button.
    engine::Image* hand = Picture(
        "Skill Hand", t, At({kW * 0.5f + 300.0f, buyY - 40.0f}, {130.0f, 130.0f}), "ui_hand");
    hand->gameObject().SetActive(false);
    track->handTutorial = &hand->gameObject();
    home_->skillTrack = track;
    return panel;
}

// ---- Level select --------------------------------------------------------------------------

void Builder::BuildLevelSelect(engine::Transform& parent) {
    // Unlike the other steps, this one also runs logic while building. It wires the
    // LevelSelectionManager completely and then has it create its cards through a template that
    // works only during this call.
    engine::CanvasGroup* group = Group("Level Select", parent, Fill());
    engine::Transform& t = group->transform();
    group->gameObject().AddComponent<LevelSelectionPanel>();
    // This group is a sibling of the Home group and not its child, so either screen can fade
    // without affecting the other.
    home_->levelSelectCanvasGroup = group;
    engine::Image* dim =
        ui::CreateImage(scene_, "Level Select Shade", t, Fill(), {0.03f, 0.03f, 0.08f, 0.55f});
    // The shade covers the whole screen and must take raycasts, or presses beside the carousel
    // would reach the home controls underneath.
    dim->raycastTarget = true;
    Banner("Level Select Banner", t, {kW * 0.5f, kH - 140.0f}, 700.0f, "Choose a Level");

    auto* manager = group->gameObject().AddComponent<LevelSelectionManager>();
    manager->homeScreenManager = home_;
    const float viewH = 1180.0f, viewY = 1040.0f;
    engine::GameObject* view = Node("Level Carousel", t, At({kW * 0.5f, viewY}, {kW, viewH}));
    // Clips the cards to the strip, from y = 450 to 1630; the row of cards is wider than the
    // screen as soon as there are two.
    view->AddComponent<engine::RectMask2D>();
    // Drags anywhere on the strip scroll it.
    ui::CreateImage(scene_, "Level Carousel Hit", view->transform(), Fill(), {1, 1, 1, 0});
    UiRectLayout contentRect;
    contentRect.anchorMin = {0.0f, 0.0f};
    contentRect.anchorMax = {0.0f, 1.0f};
    // Anchored and pivoted at the left edge, so setting the real width further down extends the
    // content to the right and leaves the first card where it is.
    contentRect.pivot = {0.0f, 0.5f};
    contentRect.size = {kW, 0.0f};
    engine::GameObject* content = Node("Level Carousel Content", view->transform(), contentRect);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ScrollMovementType::Clamped;
    // Without inertia, and clamped at the ends, the strip stops when the drag does, so no leftover
    // glide works against the carousel's snapping.
    scroll->inertia = false;
    auto* carousel = view->AddComponent<engine::ScrollBarCustom>();
    carousel->ScrollRect = scroll;
    carousel->snapSpeed = layout_.carouselSnapSpeed;
    carousel->normalScale = layout_.carouselNormalScale;
    carousel->focusedScale = layout_.carouselFocusedScale;
    carousel->scaleTransitionSpeed = layout_.carouselScaleSeconds;
    manager->scrollBarCustom = carousel;
    manager->containerParent = &content->transform();

    const glm::vec2 cardSize{600.0f, 1000.0f};
    const float spacing = 30.0f;
    // The padding of 240 on each side lets the first and last card reach the middle of the screen.
    // Without it they could only be scrolled to the edges.
    const float pad = (kW - cardSize.x) * 0.5f;
    engine::RectTransform* contentRt = scroll->content.Get();
    Builder* self = this;
    int cards = 0;
    // The number of cards comes from Init. If there is no Init, or its count is negative, the
    // carousel is built with no cards.
    if (Init* init = Init::instance()) cards = std::max(0, init->MapArrayCount);
    // Padding, cards and the gaps between them: three cards give 480 + 1800 + 60 = 2340. The
    // scroll range is then 1260, exactly two steps of 630 from the first card to the last.
    contentRt->sizeDelta = {2.0f * pad + static_cast<float>(cards) * cardSize.x +
                                static_cast<float>(std::max(0, cards - 1)) * spacing,
                            0.0f};
    int next = 0;
    // Used while this builder lives: the cards are made below, during the build.
    manager->levelContainerTemplate = [self, cardSize, spacing, pad,
                                       next](engine::Transform* p) mutable {
        // A null parent yields no card and uses up no index. The cast gives both return statements
        // the same type, which the lambda's deduced return type requires.
        if (!p) return static_cast<engine::GameObject*>(nullptr);
        // The counter lives inside the closure, which is why the lambda is mutable; the outer
        // `next` stays 0. Each call makes the next card to the right.
        const int i = next++;
        UiRectLayout r;
        r.anchorMin = r.anchorMax = {0.0f, 0.5f};
        // Card i is centred at 540 + 630 * i, so card 0 is in the middle of the unscrolled strip
        // and card 2 is at 1800.
        r.position = {pad + cardSize.x * 0.5f + static_cast<float>(i) * (cardSize.x + spacing),
                      0.0f};
        r.size = cardSize;
        LevelSelectionContainer* card =
            self->LevelCard(*p, "Level Card " + std::to_string(i), r, true);
        // Every card starts at the unfocused scale, the same value the carousel was given as its
        // normal scale.
        card->transform().localScale =
            glm::vec3(self->layout_.carouselNormalScale, self->layout_.carouselNormalScale, 1.0f);
        return &card->gameObject();
    };
    // The arrows are created after the carousel, so they lie over its ends and take the press
    // before the strip does. They share viewY to stay level with the cards.
    manager->previousButton = [&] {
        engine::Image* a =
            ui::CreateImage(scene_, "Carousel Left", t, At({80.0f, viewY}, {130.0f, 130.0f}),
                            kWhite, "ui_arrow_left");
        a->preserveAspect = true;
        auto* b = a->gameObject().AddComponent<engine::Button>();
        b->SetTargetGraphic(a);
        return b;
    }();
    manager->nextButton = [&] {
        engine::Image* a =
            ui::CreateImage(scene_, "Carousel Right", t, At({kW - 80.0f, viewY}, {130.0f, 130.0f}),
                            kWhite, "ui_arrow_right");
        a->preserveAspect = true;
        auto* b = a->gameObject().AddComponent<engine::Button>();
        b->SetTargetGraphic(a);
        return b;
    }();
    manager->SelectButton = Btn("Select", t, At({kW * 0.5f, 300.0f}, {560.0f, 200.0f}),
                                "ui_button_green", "SELECT", 80.0f);
    manager->backButton =
        Btn("Back", t, At({kW * 0.5f, 120.0f}, {360.0f, 130.0f}), "ui_button_grey", "BACK", 54.0f);
    home_->levelSelectionManager = manager;
    // Call this only after the manager's fields are set: the template, the parent for the cards,
    // the carousel and the buttons. The cards are made inside this call.
    manager->InitializeLevelSelection();
    // The template holds a raw pointer to this Builder, which is gone once the scene is built.
    // Clearing it makes sure the manager cannot call into a dead object later.
    manager->levelContainerTemplate = nullptr;
}

// ---- Pop-ups -------------------------------------------------------------------------------

engine::Toggle* MakeToggle(Builder& b, engine::Scene& scene, const std::string& name,
                           engine::Transform& parent, glm::vec2 centre) {
    // The circle takes the press and the check mark is the toggle's graphic, so the mark shows the
    // on state. The mark comes from Picture and does not block the circle below it.
    engine::Image* bg = ui::CreateImage(scene, name, parent, Centred(centre, {120.0f, 120.0f}),
                                        kWhite, "ui_circle");
    bg->preserveAspect = true;
    auto* toggle = bg->gameObject().AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(bg);
    toggle->graphic = b.Picture(name + " Check", bg->transform(),
                                Centred({0.0f, 4.0f}, {92.0f, 92.0f}), "ui_check");
    return toggle;
}

void Builder::BuildSettings(engine::Transform& parent) {
    // The SettingsPanel component goes on the root, the shade, while the visible content goes on
    // the card. The panel also gets the card as popupCard, so it can treat it apart from the
    // dimmer.
    engine::GameObject* root = nullptr;
    engine::GameObject* card = Modal("Settings Panel", parent, {880.0f, 1180.0f}, root);
    engine::Transform& c = card->transform();
    auto* settings = root->AddComponent<SettingsPanel>();
    settings->popupCard = &c;
    settings->privacyPolicyUrl = content_.meta.privacyPolicyUrl;
    settings->termsOfUseUrl = content_.meta.termsOfUseUrl;
    Banner("Settings Banner", c, {0.0f, 560.0f}, 600.0f, "Settings", true);
    engine::Image* close =
        ui::CreateImage(scene_, "Settings Close", c, Centred({370.0f, 520.0f}, {110.0f, 110.0f}),
                        kWhite, "ui_close");
    close->preserveAspect = true;
    auto* closeButton = close->gameObject().AddComponent<engine::Button>();
    closeButton->SetTargetGraphic(close);
    settings->closeButton = closeButton;
    // Builds one line of the card and returns its toggle. The toggle is a child of the card and is
    // made last, so it is drawn over the row's background.
    auto row = [&](const std::string& name, float y, const std::string& text,
                   const std::string& icon) {
        Picture(name + " Row", c, Centred({0.0f, y}, {760.0f, 150.0f}), "ui_panel",
                {0.82f, 0.86f, 0.95f, 1.0f}, false);
        Picture(name + " Row Icon", c, Centred({-290.0f, y}, {86.0f, 86.0f}), icon);
        engine::Text* l = Label(name + " Row Label", c, Centred({-40.0f, y}, {380.0f, 70.0f}),
                                50.0f, layout_.textDark, text, true, false);
        l->alignment = engine::TextAnchor::MiddleLeft;
        return MakeToggle(*this, scene_, name, c, {270.0f, y});
    };
    // Both captions are worded as turning something off, so a checked box reads as muted or not
    // vibrating, the reverse of what the field names suggest.
    settings->soundToggle = row("Sound Toggle", 330.0f, "Mute sound", "ui_sound");
    settings->hapticsToggle = row("Vibration Toggle", 160.0f, "No vibration", "ui_vibrate");
    settings->PrivacySettingsbutton =
        Btn("Privacy Button", c, Centred({0.0f, -30.0f}, {640.0f, 150.0f}), "ui_button_blue",
            "PRIVACY POLICY", 50.0f);
    settings->termsButton = Btn("Terms Button", c, Centred({0.0f, -200.0f}, {640.0f, 150.0f}),
                                "ui_button_blue", "TERMS OF USE", 50.0f);
    settings->quitButton = Btn("Quit Button", c, Centred({0.0f, -400.0f}, {560.0f, 160.0f}),
                               "ui_button_red", "QUIT GAME", 56.0f);
    // Despite its name, this field gets the whole card, including the banner, the rows and the
    // close button.
    settings->Otherbuttonset = card;
    // Hidden only after everything in it is built and wired. The reference kept in home_ is what
    // allows it to be shown later.
    root->SetActive(false);
    home_->settingsPanel = settings;
}

void Builder::BuildLevelUp(engine::Transform& parent) {
    // Wiring is split between two owners: LevelUpDisplayer gets the card, both level numbers and
    // the continue button, while the message line belongs to the HomeScreenManager.
    engine::GameObject* root = nullptr;
    engine::GameObject* card = Modal("Level Up", parent, {880.0f, 860.0f}, root);
    engine::Transform& c = card->transform();
    auto* popup = root->AddComponent<LevelUpDisplayer>();
    popup->popupCard = &c;
    Banner("Level Up Banner", c, {0.0f, 400.0f}, 640.0f, "Level Up!", true);
    engine::Image* before =
        Picture("Level Up Before", c, Centred({-230.0f, 120.0f}, {220.0f, 220.0f}), "ui_circle");
    popup->previousLevelText =
        Label("Level Up Previous", before->transform(), Centred({0.0f, 4.0f}, {180.0f, 130.0f}),
              110.0f, layout_.textDark, "1", true, false);
    Picture("Level Up Arrow", c, Centred({0.0f, 120.0f}, {150.0f, 150.0f}), "ui_arrow_right");
    engine::Image* after =
        Picture("Level Up After", c, Centred({230.0f, 130.0f}, {290.0f, 290.0f}), "ui_star");
    popup->currentLevelText =
        Label("Level Up Current", after->transform(), Centred({0.0f, -14.0f}, {150.0f, 110.0f}),
              96.0f, layout_.textDark, "2", true, false);
    home_->levelUpMessage = Label("Level Up Message", c, Centred({0.0f, -110.0f}, {760.0f, 80.0f}),
                                  56.0f, layout_.gold, "");
    popup->continueButton = Btn("Level Up Continue", c, Centred({0.0f, -290.0f}, {560.0f, 190.0f}),
                                "ui_button_green", "CONTINUE", 72.0f);
    home_->levelUpDisplayer = popup;
}

void Builder::BuildSavedMatch(engine::Transform& parent) {
    // This pop-up has no component of its own. Its level text, both buttons and its root go
    // straight to the HomeScreenManager, which has to show it, hide it and answer the presses.
    engine::GameObject* root = nullptr;
    engine::GameObject* card = Modal("Saved Match", parent, {880.0f, 820.0f}, root);
    engine::Transform& c = card->transform();
    Banner("Saved Match Banner", c, {0.0f, 380.0f}, 700.0f, "Match in Progress", true);
    Label("Saved Match Question", c, Centred({0.0f, 170.0f}, {780.0f, 70.0f}), 52.0f, kWhite,
          "Continue where you left off?");
    home_->savedGameText = Label("Saved Match Level", c, Centred({0.0f, 70.0f}, {780.0f, 70.0f}),
                                 52.0f, layout_.gold, "");
    home_->continueButton = Btn("Continue", c, Centred({0.0f, -110.0f}, {560.0f, 190.0f}),
                                "ui_button_green", "CONTINUE", 72.0f);
    home_->discardButton = Btn("Discard", c, Centred({0.0f, -290.0f}, {420.0f, 140.0f}),
                               "ui_button_red", "DISCARD", 54.0f);
    root->SetActive(false);
    home_->savedGamePopup = root;
}

void Builder::BuildBurst(engine::Transform& parent) {
    // Makes a fixed set of hidden sprites, 12 coins and 5 diamonds, all resting at the burst's
    // origin, (540, 1056). They are handed over with the origin; the icons set as targets in
    // BuildTopBar are the other end of the path. As Pictures they do not block presses on the
    // pop-ups.
    engine::GameObject* layer = Node("Reward Burst", parent, Fill());
    engine::GameObject* origin =
        Node("Reward Burst Origin", layer->transform(), At({kW * 0.5f, kH * 0.55f}, {10, 10}));
    home_->burstOrigin = &origin->transform();
    for (int i = 0; i < 12; ++i) {
        engine::Image* coin = Picture("Burst Coin " + std::to_string(i), layer->transform(),
                                      At({kW * 0.5f, kH * 0.55f}, {96.0f, 96.0f}), "coin");
        coin->gameObject().SetActive(false);
        home_->coinSprites.emplace_back(&coin->transform());
    }
    for (int i = 0; i < 5; ++i) {
        engine::Image* d = Picture("Burst Diamond " + std::to_string(i), layer->transform(),
                                   At({kW * 0.5f, kH * 0.55f}, {96.0f, 96.0f}), "diamond");
        d->gameObject().SetActive(false);
        home_->diamondSprites.emplace_back(&d->transform());
    }
}

// ---- The whole scene -----------------------------------------------------------------------

void Builder::Build() {
    // The order of the steps matters. The HomeScreenManager comes before anything that writes into
    // it, the content band before the panels that measure by it, and the panels before the tabs
    // that link to them. Later objects on a canvas are drawn over earlier ones, so the order also
    // sets the layering.
    ui::CreateMainCamera(scene_, {0, 0, -10}, layout_.backgroundColor);
    // The balances the home screen shows and spends; each new scene brings its own instance.
    auto* coins = scene_.CreateObject("CoinManagerGlobal")->AddComponent<CoinManagerGlobal>();
    auto* diamonds = scene_.CreateObject("diamondManager")->AddComponent<diamondManager>();
    // Created only if none exists yet, so an instance from an earlier scene is kept along with its
    // configuration. The coin and diamond managers above are made anew each time.
    if (!SkillsManager::Instance()) {
        auto* skills = scene_.CreateObject("SkillsManager")->AddComponent<SkillsManager>();
        skills->Configure(content_.meta);
    }

    engine::Canvas* canvas = ui::CreateScreenCanvas(scene_, "Home Canvas");
    engine::Transform& root = canvas->transform();
    ui::CreateBackground(scene_, root, layout_.backgroundColor);
    // The selected level's ground, darkened.
    std::string ground;
    // There may be no Init or no current map. The ground name then stays empty and the backdrop is
    // still created.
    if (Init* init = Init::instance())
        if (const MapData* map = init->GetCurrentMapData()) ground = map->baseImage;
    engine::Image* backdrop =
        ui::CreateImage(scene_, "Backdrop", root, Fill(), layout_.backdropTint, ground);
    backdrop->raycastTarget = false;

    engine::GameObject* managerGo = scene_.CreateObject("HomeScreenManager");
    home_ = managerGo->AddComponent<HomeScreenManager>();
    home_->dataVersion = content_.dataVersion;

    engine::CanvasGroup* homeGroup = Group("Home", root, Fill());
    home_->homeScreenCanvasGroup = homeGroup;
    engine::Transform& h = homeGroup->transform();
    // The panels place their content between these two heights, so they must be set before the
    // three panel builders run. Bars of 160 at the top and 240 at the bottom would leave 240 to
    // 1760.
    contentTop_ = kH - layout_.topBarHeight;
    contentBottom_ = layout_.tabBarHeight;
    engine::GameObject* panelRoot = Node("Panels", h, Fill());
    engine::GameObject* upgrades = BuildUpgradesPanel(panelRoot->transform());
    engine::GameObject* battle = BuildBattlePanel(panelRoot->transform());
    engine::GameObject* skills = BuildSkillsPanel(panelRoot->transform());
    // This list defines the order of panels_. The panels all start inactive and the tab bar holds
    // the references to show them, with the default tab taken from the layout.
    for (engine::GameObject* p : {upgrades, battle, skills}) {
        auto* panel = p->AddComponent<HomeScreenPanels>();
        panels_.emplace_back(panel);
        p->SetActive(false);
    }
    // The callbacks stay in the scene after this Builder is gone, so they capture a Ref to the
    // manager and not `this`. The Ref tests false once the manager no longer exists, and the
    // callbacks then do nothing.
    engine::Ref<HomeScreenManager> homeRef(home_);
    panels_[0]->onRefresh = [homeRef] {
        if (!homeRef) return;
        for (const auto& b : homeRef->upgradeButtons)
            if (UpgradesButton* u = b.Get()) u->RefreshData();
    };
    panels_[2]->onRefresh = [homeRef] {
        if (!homeRef) return;
        if (SkillsContainerManager* track = homeRef->skillTrack.Get()) {
            // Skills are assigned to the cards before the track is initialised. Keep the two calls
            // in this order.
            track->AssignSkills();
            track->Initialize();
        }
        // Raises the stored value to 1 when the panel is refreshed for the first time. A value
        // that is already positive is left alone, so later progress is not overwritten.
        if (HomeScreenManager::SkillTreePref() <= 0) HomeScreenManager::SetSkillTreePref(1);
    };
    // The bars come after the panels under the same parent and so are drawn over them. The
    // level-select screen follows on the canvas root and covers the whole Home group.
    BuildTopBar(h);
    BuildTabs(h);
    BuildLevelSelect(root);

    // The pop-ups get a canvas of their own with sorting order 10, so they do not depend on the
    // order of objects in the home canvas. Within it the burst is built last and lies over the
    // cards.
    engine::Canvas* popups = ui::CreateScreenCanvas(scene_, "Home Popups", 10);
    BuildSavedMatch(popups->transform());
    BuildSettings(popups->transform());
    BuildLevelUp(popups->transform());
    BuildBurst(popups->transform());
    // The balance labels were handed to the HomeScreenManager, so these two managers get no text
    // of their own to write to.
    coins->coinsText = nullptr;
    diamonds->coinsText = nullptr;
}

}  // namespace

void BuildHomeContents(engine::Scene& scene, const GameContent& content) {
    // The Builder is a temporary and is destroyed at the end of this statement. What remains are
    // the scene's objects and the references between them.
    Builder(scene, content).Build();
}

}  // namespace game
