/*
 * Builds the controls laid over a running match and wires them to the components that act on them.
 * BuildMatchControls puts the pause and speed buttons and the feedback labels on the canvas it is
 * given, puts the pause panel and the two question dialogs on a canvas of their own, and hands the
 * buttons, panels and dialogs to one MatchMenus component. Panels and dialogs are built in full
 * and then switched off, so they wait hidden. BuildFailPanelExtras is a separate step for a fail
 * panel whose continue button already exists, because it adds its widgets beside that button.
 */
#include "game/scenes/match_controls_builder.h"

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"
#include "game/presentation/feedback_text.h"
#include "game/presentation/match_menus.h"
#include "game/presentation/match_playback.h"
#include "game/presentation/match_tips.h"
#include "game/scenes/ui_factory.h"

namespace game {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDimmer{0.0f, 0.0f, 0.0f, 0.6f};
// Size of the label pool that BuildFeedback makes up front.
constexpr int kFeedbackLabels = 6;

// Both anchors are one point, so size is the real size and position is the offset of the pivot
// from that point. The pause button's anchor and pivot {1, 1} with position {-18, -34} put its top
// right corner 18 left of and 34 below the parent's top right corner.
UiRectLayout At(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    UiRectLayout r;
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return r;
}

// Margins run left, bottom, right, top.
UiRectLayout Full(glm::vec4 margins = glm::vec4(0.0f)) {
    UiRectLayout r;
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    // Stretched: the size is the negative sum of the margins, the position their balance.
    r.size = {-(margins.x + margins.z), -(margins.y + margins.w)};
    // This balance suits a pivot in the middle. Margins {127, 0, 18, 0} give a width 145 less than
    // the parent's and a shift of 54.5 to the right, which leaves 127 free on the left and 18 on
    // the right.
    r.position = {(margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f};
    return r;
}

TextLayout Label(const UiRectLayout& rect, float fontSize, const std::string& text,
                 glm::vec4 color = kWhite) {
    TextLayout t;
    t.rect = rect;
    t.fontSize = fontSize;
    t.bold = true;
    t.color = color;
    t.text = text;
    return t;
}

// The icon ignores presses so that the button under it gets them. BuildMatchControls finds the
// sound icon by the object name "Icon", so the name has to stay the same in both places.
engine::Image* Icon(engine::Scene& scene, engine::Transform& parent, const std::string& sprite,
                    const UiRectLayout& rect) {
    engine::Image* img = ui::CreateImage(scene, "Icon", parent, rect, kWhite, sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A pill button with a label; with an icon the label moves right of it.
engine::Button* PillButton(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                           const UiRectLayout& rect, const std::string& sprite,
                           const std::string& text, float fontSize, const std::string& icon = {}) {
    ButtonLayout b;
    b.rect = rect;
    b.sprite = sprite;
    // The icon takes 62% of the button's height. On a button 150 high it is 93 wide and spans 26
    // to 119 from the left edge, and the label starts at 93 + 34 = 127, leaving a gap of 8.
    const float side = rect.size.y * 0.62f;
    b.label =
        Label(icon.empty() ? Full() : Full({side + 34.0f, 0.0f, 18.0f, 0.0f}), fontSize, text);
    engine::Button* button = ui::CreateButton(scene, name, parent, b);
    if (!icon.empty())
        Icon(scene, button->transform(), icon,
             At({0.0f, 0.5f}, {0.0f, 0.5f}, {26.0f, 4.0f}, {side, side}));
    return button;
}

// The returned image doubles as the root of its panel: callers hang the card under it and hide the
// whole panel by switching off its object.
engine::Image* Dimmer(engine::Scene& scene, const std::string& name, engine::Transform& parent) {
    // It also takes every press meant for what lies under it.
    return ui::CreateImage(scene, name, parent, Full(), kDimmer);
}

engine::Transform& Card(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                        glm::vec2 size) {
    engine::Image* card =
        ui::CreateImage(scene, name + " Card", parent, At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size),
                        kWhite, "ui_panel_dark");
    return card->transform();
}

// Banner and title use the same rect, 40 below the card's top edge, so changing that rect moves
// both.
void Ribbon(engine::Scene& scene, const std::string& name, engine::Transform& card,
            const std::string& title) {
    const UiRectLayout rect = At({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 160.0f});
    ui::CreateImage(scene, name + " Ribbon", card, rect, kWhite, "ui_banner")->raycastTarget =
        false;
    ui::CreateText(scene, name + " Title", card, Label(rect, 76.0f, title));
}

// A question with its own dimmer: a title, a line of explanation, cancel (left) and confirm.
ConfirmDialog* BuildDialog(engine::Scene& scene, engine::Transform& canvas, const std::string& name,
                           const std::string& title, const std::string& message,
                           const std::string& cancelName, const std::string& cancelText,
                           const std::string& confirmName, const std::string& confirmText) {
    engine::Image* dim = Dimmer(scene, name, canvas);
    engine::Transform& card = Card(scene, name, dim->transform(), {860.0f, 640.0f});
    ui::CreateText(
        scene, name + " Title", card,
        Label(At({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {780.0f, 110.0f}), 58.0f, title))
        ->wrap = false;
    engine::Text* line =
        ui::CreateText(scene, name + " Message", card,
                       Label(At({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 30.0f}, {760.0f, 150.0f}), 46.0f,
                             message, {0.85f, 0.9f, 1.0f, 1.0f}));
    line->wrap = true;
    // The two buttons mirror each other: 340 wide and centred at -190 and 190, they span -360 to
    // -20 and 20 to 360, with 40 between them.
    engine::Button* cancel = PillButton(
        scene, cancelName, card, At({0.5f, 0.0f}, {0.5f, 0.0f}, {-190.0f, 60.0f}, {340.0f, 150.0f}),
        "ui_button_green", cancelText, 58.0f);
    engine::Button* confirm = PillButton(
        scene, confirmName, card, At({0.5f, 0.0f}, {0.5f, 0.0f}, {190.0f, 60.0f}, {340.0f, 150.0f}),
        "ui_button_red", confirmText, 58.0f);
    // The component sits on the dimmer itself and gets references to both buttons; no click
    // handler is attached here.
    auto* dialog = dim->gameObject().AddComponent<ConfirmDialog>();
    dialog->confirmButton = confirm;
    dialog->cancelButton = cancel;
    dim->gameObject().SetActive(false);
    return dialog;
}

// True as soon as one living fort is found on a grid of the player's team. The scene is searched
// anew on each call, so the answer follows the board as cards come and go. No player grid at all
// gives the same answer as an empty one.
bool PlayerHasFort(const engine::Scene& scene) {
    for (GridParent* grid : scene.FindObjectsOfType<GridParent>()) {
        if (grid->characterTeam != CharacterTeam::Player) continue;
        // A cell reference may be empty and a cell may hold no card; both are passed over.
        for (const auto& ref : grid->gridHolders)
            if (const GridHolder* cell = ref.Get())
                if (const FortInstance* card = cell->AttachedCard.Get();
                    card && card->IsCharacterAlive)
                    return true;
    }
    return false;
}

void BuildFeedback(engine::Scene& scene, engine::Transform& hud) {
    engine::GameObject* root = ui::CreateRectObject(scene, "Feedback", hud, Full());
    root->tag = kFeedbackTag;
    auto* texts = root->AddComponent<FeedbackTexts>();
    for (int i = 0; i < kFeedbackLabels; ++i) {
        // Anchored to the HUD's bottom left corner with the pivot in the middle, so a label's
        // position is where its centre lies, measured from that corner.
        engine::Text* t = ui::CreateText(
            scene, "Feedback Text", root->transform(),
            Label(At({0.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 90.0f}), 54.0f, ""));
        // The labels lie over the board and must not take presses meant for it.
        t->raycastTarget = false;
        t->wrap = false;
        t->outlineWidth = 3.0f;
        t->gameObject().tag = kFeedbackTag;
        t->gameObject().SetActive(false);
        texts->labels.emplace_back(t);
    }
    // BoardFeedback shares the pool made above and has no labels of its own.
    root->AddComponent<BoardFeedback>()->texts = texts;

    // Between the grids, where the armies meet.
    engine::Text* hint =
        ui::CreateText(scene, "HeroHint", hud,
                       Label(At({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 260.0f}, {1000.0f, 110.0f}),
                             44.0f, "", {1.0f, 0.93f, 0.55f, 1.0f}));
    hint->wrap = true;
    hint->raycastTarget = false;
    hint->outlineWidth = 3.0f;
    hint->gameObject().tag = kFeedbackTag;
    // The component sits on the feedback root while its label hangs directly under the HUD; this
    // pointer is their link.
    root->AddComponent<HeroHint>()->label = hint;
}

}  // namespace

void BuildMatchControls(MatchBuildContext& c, const MatchControlsInputs& inputs) {
    engine::Scene& scene = c.scene;
    engine::Canvas* menu = ui::CreateScreenCanvas(scene, "Menu Canvas", kMenuCanvasOrder);
    menu->expandToScreen = true;

    engine::GameObject* root = scene.CreateObject("MatchMenus");
    auto* playback = root->AddComponent<MatchPlayback>();
    playback->launchSpeed = inputs.launchSpeed;
    auto* menus = root->AddComponent<MatchMenus>();
    menus->playback = playback;
    menus->fightButton = inputs.fightButton;
    {
        // A plain pointer is enough here: MatchMenus is itself an object of this scene.
        engine::Scene* s = &scene;
        menus->playerHasFort = [s] { return PlayerHasFort(*s); };
    }
    // The manager is looked up when the player leaves, not now, so it need not exist yet. With
    // none, the call does nothing.
    menus->leaveMatch = [] {
        if (GameManager* gm = GameManager::Instance()) gm->AbandonMatch();
    };

    // Top bar: the corner right of the build points.
    ButtonLayout pause;
    pause.rect = At({1.0f, 1.0f}, {1.0f, 1.0f}, {-18.0f, -34.0f}, {92.0f, 92.0f});
    pause.sprite = "ui_button_blue";
    pause.label = Label(Full(), 10.0f, "");
    menus->pauseButton = ui::CreateButton(scene, "PauseButton", c.canvas, pause);
    // Margins on the 92 square button leave an icon area of 52 by 52, moved up by (22 - 18) / 2 =
    // 2.
    Icon(scene, menus->pauseButton->transform(), "ui_pause", Full({20.0f, 22.0f, 20.0f, 18.0f}));

    // Where the fight button stands while arranging: it is hidden while the armies fight.
    engine::Button* speed =
        PillButton(scene, "SpeedButton", c.canvas,
                   At({0.5f, 0.0f}, {0.5f, 0.0f}, {170.0f, 196.0f}, {300.0f, 130.0f}),
                   "ui_button_yellow", "1\u00d7", 60.0f, "ui_fast_forward");
    menus->speedButton = speed;
    // PillButton returns just the button, so the label is fetched as the one Text beneath it.
    menus->speedLabel = speed->gameObject().GetComponentInChildren<engine::Text>(true);
    speed->gameObject().SetActive(false);

    // The pause panel.
    engine::Image* dim = Dimmer(scene, "Pause Panel", menu->transform());
    engine::Transform& card = Card(scene, "Pause Panel", dim->transform(), {780.0f, 960.0f});
    Ribbon(scene, "Pause Panel", card, "Paused");
    // The three buttons are centred at 130, -50 and -230, so steps of 180 with a height of 150
    // leave gaps of 30.
    const glm::vec2 buttonSize{560.0f, 150.0f};
    menus->resumeButton = PillButton(scene, "ResumeButton", card,
                                     At({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 130.0f}, buttonSize),
                                     "ui_button_green", "RESUME", 62.0f);
    menus->soundButton = PillButton(scene, "SoundButton", card,
                                    At({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -50.0f}, buttonSize),
                                    "ui_button_blue", "Sound: On", 54.0f, "ui_sound_on");
    menus->soundLabel = menus->soundButton->gameObject().GetComponentInChildren<engine::Text>(true);
    // With no child of that name, soundIcon is left unset here.
    if (engine::Transform* icon = menus->soundButton->transform().Find("Icon"))
        menus->soundIcon = icon->gameObject().GetComponent<engine::Image>();
    menus->homeButton = PillButton(scene, "HomeButton", card,
                                   At({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -230.0f}, buttonSize),
                                   "ui_button_red", "HOME", 62.0f, "ui_home");
    menus->pausePanel = &dim->gameObject();
    dim->gameObject().SetActive(false);

    // Both dialogs hang from the menu canvas and not from the pause panel, so hiding that panel
    // does not hide them.
    menus->leaveDialog = BuildDialog(scene, menu->transform(), "Leave Dialog", "Leave the match?",
                                     "It counts as a defeat.", "LeaveCancelButton", "STAY",
                                     "LeaveConfirmButton", "LEAVE");
    menus->fightDialog =
        BuildDialog(scene, menu->transform(), "Fight Dialog", "Fight without forts?",
                    "Your troops come from forts: drag a card onto your grid first.",
                    "FightCancelButton", "BACK", "FightConfirmButton", "FIGHT");

    // Feedback goes on the match's canvas, so the menu canvas and its panels draw above it.
    BuildFeedback(scene, c.canvas);
}

// The card is reached as the parent of the continue button. Without that button or a parent
// nothing is added, and tipSource is not set either.
void BuildFailPanelExtras(engine::Scene& scene, FailPanel& panel, const PanelLayout& layout) {
    engine::Button* cont = panel.button.Get();
    engine::Transform* card = cont ? cont->transform().parent() : nullptr;
    if (!card) return;
    if (layout.retryButton) {
        engine::Button* retry = ui::CreateButton(scene, "RetryButton", *card, *layout.retryButton);
        if (auto* label = retry->gameObject().GetComponentInChildren<engine::Text>())
            label->alignment = engine::TextAnchor::MiddleCenter;
        panel.retryButton = retry;
    }
    if (layout.tip) {
        engine::Text* tip = ui::CreateText(scene, "Fail Panel Tip", *card, *layout.tip);
        tip->wrap = true;
        panel.tipText = tip;
    }
    // Made even when the layout has no tip line, so tipSource is set in both cases.
    auto* tips = scene.CreateObject("MatchTips")->AddComponent<MatchTips>();
    engine::Ref<MatchTips> ref(tips);
    // The panel reaches the tips through a Ref, so once they are gone the source gives an empty
    // string.
    panel.tipSource = [ref] { return ref ? ref->Tip() : std::string(); };
}

}  // namespace game
