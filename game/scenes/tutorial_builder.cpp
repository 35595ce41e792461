/*
 * Puts the tutorial layer on top of a board and shop that already exist. BuildMissionTutorial
 * decides whether the match is guided, makes a canvas, fills it with guides that start inactive or
 * transparent, and copies the content data into a MissionTutorials component that keeps pointers
 * to them. The helpers either create scene objects or look up existing ones by cell, slot or name,
 * and a failed lookup gives null. These lookups happen once, during the build, so whatever they
 * search for must be in the scene by then. A match that is not guided gets at most the onboarding
 * hint, on the same canvas.
 */
#include "game/scenes/tutorial_builder.h"

#include <algorithm>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/board_builder.h"
#include "game/board/drag_manager.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_parent.h"
#include "game/economy/building_loader.h"
#include "game/economy/economy_builder.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/saved_match_keeper.h"
#include "game/powerups/powerup_popup.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/canvas_data.h"
#include "game/scenes/ui_factory.h"
#include "game/tutorial/fingertracker.h"
#include "game/tutorial/guide_tag.h"
#include "game/tutorial/merge_tutorial.h"
#include "game/tutorial/mission_tutorials.h"
#include "game/tutorial/tutorial_data.h"

namespace game {

namespace {

// Canvas units of the 1080 x 1920 reference.
constexpr float kShadeSize = 1900.0f;  // the spotlight sprite
constexpr float kRingSize = 205.0f;
constexpr glm::vec2 kHandSize{170.0f, 170.0f};
constexpr glm::vec2 kHandFingertip{0.465f, 0.914f};  // the fingertip in ui_hand
constexpr float kTouchSize = 120.0f;
// Between the two grids, where nothing takes a press.
constexpr glm::vec2 kHintPosition{0.0f, 210.0f};
constexpr glm::vec2 kHintSize{990.0f, 200.0f};
constexpr float kHintFontSize = 38.0f;
// The merge guide, in world units.
constexpr float kArcWidth = 2.0f;
constexpr float kArcOutline = 1.0f;  // more, under the arc
constexpr glm::vec4 kArcColor{1.0f, 0.84f, 0.24f, 1.0f};
constexpr glm::vec4 kArcOutlineColor{0.23f, 0.15f, 0.13f, 0.85f};
constexpr float kArrowSize = 8.0f;
constexpr float kTailSize = 4.6f;
constexpr float kWorldHandSize = 13.0f;

// Both anchors sit in the parent's middle, so position counts from there and size is absolute. The
// pivot chooses which point of the rect lands on that position.
UiRectLayout Centred(glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    UiRectLayout r;
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return r;
}

// Pins the rect to the parent's (0, 0) corner and sets no position, for guides that are moved
// later; the pointer follower, for one, places itself every frame.
UiRectLayout AtOrigin(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    UiRectLayout r;
    r.anchorMin = r.anchorMax = {0.0f, 0.0f};
    r.pivot = pivot;
    r.size = size;
    return r;
}

// Makes an image that is seen but never pressed: it is no raycast target, so the control beneath
// still gets the press, and the tag lets IsTutorialGuide recognise it and anything parented to it.
engine::Image* Guide(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                     const UiRectLayout& rect, const glm::vec4& color, const std::string& sprite) {
    engine::Image* img = ui::CreateImage(scene, name, parent, rect, color, sprite);
    img->raycastTarget = false;
    img->gameObject().tag = kTutorialGuideTag;
    return img;
}

// A panel with a wrapped line of text on it.
engine::Text* HintPanel(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                        const std::string& sprite, const glm::vec4& textColor,
                        engine::GameObject*& panelOut) {
    engine::Image* panel = ui::CreateImage(scene, name, parent, Centred(kHintPosition, kHintSize),
                                           glm::vec4(1.0f), sprite);
    // Presses pass through the panel and its text, but unlike the images from Guide the panel
    // carries no guide tag. IsTutorialGuide is false for it, so its place has to stay clear of the
    // controls.
    panel->raycastTarget = false;
    TextLayout t;
    t.rect.anchorMin = {0.0f, 0.0f};
    t.rect.anchorMax = {1.0f, 1.0f};
    // The anchors span the whole panel, so a negative size is an inset: a panel of 990 x 200
    // leaves 918 x 164 for the text.
    t.rect.size = {-72.0f, -36.0f};
    t.fontSize = kHintFontSize;
    t.bold = true;
    t.color = textColor;
    engine::Text* text = ui::CreateText(scene, name + " Text", panel->transform(), t);
    text->wrap = true;
    text->raycastTarget = false;
    // Callers show and hide the panel and write to the text, so they need both; the text is the
    // panel's child.
    panelOut = &panel->gameObject();
    return text;
}

// The spotlight: a dark shade with a clear middle that fades out towards its rim, and a ring
// that closes in on each new target.
engine::RectTransform* FocusOverlay(engine::Scene& scene, engine::Transform& canvas,
                                    engine::Transform*& ring) {
    // The root has no size of its own. Shade and ring are centred on it, so moving this one rect
    // moves both, while the ring is handed out separately and can be animated without touching the
    // shade.
    engine::GameObject* root =
        ui::CreateRectObject(scene, "Tutorial Focus", canvas, AtOrigin({0, 0}));
    root->tag = kTutorialGuideTag;
    engine::Transform& t = root->transform();
    Guide(scene, "Tutorial Focus Shade", t, Centred({0, 0}, {kShadeSize, kShadeSize}),
          glm::vec4(1.0f), "tutorial_focus");
    ring = &Guide(scene, "Tutorial Focus Ring", t, Centred({0, 0}, {kRingSize, kRingSize}),
                  glm::vec4(1.0f), "tutorial_ring")
                ->transform();
    root->SetActive(false);
    return engine::RectTransformOf(*root);
}

// Builds the guide in the world rather than on the canvas, as lines and sprites under one inactive
// root. Only looks and shape factors are set here; the points of the arc come from
// MergeTutorial::Initialize. Within the Foreground layer the sorting orders stack the outline (0),
// the arc (1), the two end sprites (2) and the hand (3).
MergeTutorial* MergeGuide(engine::Scene& scene, engine::Transform& world,
                          const MergeGuideData& data) {
    engine::GameObject* root = scene.CreateObject("Merge Guide", &world);
    auto* guide = root->AddComponent<MergeTutorial>();
    guide->curveResolution = data.curveResolution;
    guide->arcHeight = data.arcHeight;
    guide->horizontalExpand = data.horizontalExpand;
    guide->verticalExpand = data.verticalExpand;
    guide->overallExpand = data.overallExpand;
    // startAlpha replaces the colour's alpha at the start only, so the line grows more solid
    // towards its end: from 0.55 to 1 for the arc and from 0.4 to 0.85 for the outline.
    auto arc = [&](const char* name, float width, const glm::vec4& color, float startAlpha,
                   int order) {
        auto* line =
            scene.CreateObject(name, &root->transform())->AddComponent<engine::LineRenderer>();
        line->SetWidth(width);
        line->startColor = glm::vec4(color.x, color.y, color.z, startAlpha);
        line->endColor = color;
        line->sortingLayer = engine::SortingLayer::Foreground;
        line->sortingOrder = order;
        return line;
    };
    // The outline is 2 + 1 = 3 units wide under an arc of 2, which leaves a rim of half a unit on
    // either side.
    guide->outlineRenderer =
        arc("Merge Guide Arc Outline", kArcWidth + kArcOutline, kArcOutlineColor, 0.4f, 0);
    guide->lineRenderer = arc("Merge Guide Arc", kArcWidth, kArcColor, 0.55f, 1);
    auto sprite = [&](const std::string& name, engine::Transform& parent, const std::string& id,
                      float size, int order) {
        SpriteLayout l;
        l.sprite = id;
        l.size = {size, size};
        l.sortingOrder = order;
        return ui::CreateSprite(scene, name, &parent, l, engine::SortingLayer::Foreground);
    };
    guide->startArrow =
        &sprite("Merge Guide Tail", root->transform(), "tutorial_tail", kTailSize, 2)->transform();
    guide->endArrow =
        &sprite("Merge Guide Head", root->transform(), "tutorial_arrow", kArrowSize, 2)
             ->transform();
    engine::SpriteRenderer* hand =
        sprite("Merge Guide Hand", root->transform(), "ui_hand", kWorldHandSize, 3);
    // With the pivot on the fingertip, the curve point given to the hand is where the finger
    // touches, not the middle of the sprite.
    hand->pivot = kHandFingertip;
    guide->hand = &hand->transform();
    root->SetActive(false);
    return guide;
}

// Gives the first button whose object has exactly this name, or null, in which case the caller
// leaves it out of the tutorial's targets.
engine::Button* FindButton(engine::Scene& scene, const std::string& name) {
    for (engine::Button* b : scene.FindObjectsOfType<engine::Button>(true))
        if (b->gameObject().name == name) return b;
    return nullptr;
}

// Entries marked dontSpawnCard are copied like the others, so the result keeps the length and
// order of the data.
std::vector<TutorialCardReference> Cards(const std::vector<TutorialCardRefData>& data) {
    std::vector<TutorialCardReference> out;
    for (const TutorialCardRefData& c : data)
        out.push_back({c.dontSpawnCard, c.buildingType});
    return out;
}

// Null when there is no player grid or the index lies outside it, so a negative index in the data
// is harmless here and yields a step without that holder.
GridHolder* PlayerCell(const BoardObjects& board, int index) {
    if (!board.playerGrid) return nullptr;
    const auto& cells = board.playerGrid->gridHolders;
    if (index < 0 || index >= static_cast<int>(cells.size())) return nullptr;
    return cells[static_cast<size_t>(index)].Get();
}

// Besides an index out of range, a slot whose option is empty also gives null.
GridHolder* ShopSlot(const EconomyObjects& economy, int index) {
    const auto& options = economy.shop.options;
    if (index < 0 || index >= static_cast<int>(options.size()) || !options[index]) return nullptr;
    return options[static_cast<size_t>(index)]->cardHolder.Get();
}

// Three things must hold: there is tutorial data, no saved match is being restored, and
// MissionTutorials still guides its level. The keeper is searched for in the scene, so if it were
// built after this call a continued match would pass for a new one.
bool GuidedMatch(const GameContent& content, const engine::Scene& scene) {
    if (!content.tutorial) return false;
    // A match continued from a save stands where the player left it, not where a step begins.
    if (const SavedMatchKeeper* keeper = scene.FindObjectOfType<SavedMatchKeeper>();
        keeper && keeper->restore)
        return false;
    return MissionTutorials::Guides(MissionTutorials::kGuidedLevel);
}

void AddOnboardingHint(MatchBuildContext& c, engine::Transform& canvas, const std::string& text,
                       const BoardObjects& board, bool guided) {
    CanvasData* hub = c.hud;
    // Without a HUD or a hint text nothing happens at all, so a guided match does not count the
    // hint as shown either.
    if (!hub || text.empty()) return;
    if (guided) {
        // The first step's hand and hint teach the drag; a panel of the same words would lie
        // over that hint. The hint counts as shown.
        hub->CheckOnBoarding();
        return;
    }
    engine::GameObject* panel = nullptr;
    engine::Text* label = HintPanel(c.scene, "Onboarding Hint", canvas, "ui_panel",
                                    {0.23f, 0.15f, 0.13f, 1.0f}, panel);
    label->SetText(text);
    panel->SetActive(false);
    hub->OboardingUI = panel;
    // The HUD receives the address of the manager's own event, not a copy, so the drag manager has
    // to live as long as the HUD uses it.
    if (board.dragManager) hub->dragStarted = &board.dragManager->OnDragStart;
    // Comes last, after the panel and the drag event have been handed to the HUD.
    hub->CheckOnBoarding();
}

}  // namespace

// FindButton compares these with object names, so a button renamed in the scene must be renamed
// here too. The list is built on the first call and the returned reference stays valid.
const std::vector<std::string>& TutorialButtonNames() {
    static const std::vector<std::string> names = {"FightButton", "RerollButton", "PauseButton"};
    return names;
}

namespace {

// The steps after the first wave need free cells: on the guided level the card popup offers only
// single cards, never a card on every free cell.
void KeepFreeCellsForTheSteps(engine::Scene& scene) {
    PowerupDummy* dummy = scene.FindObjectOfType<PowerupDummy>();
    if (!dummy) return;
    std::vector<PowerupSpec>& options = dummy->powerupOptions;
    const auto single =
        std::count_if(options.begin(), options.end(), [](const PowerupSpec& s) { return !s.all; });
    // Options for all cells are dropped only if at least two single ones remain. This also keeps
    // the list from becoming empty, which the remainder below relies on.
    if (single < 2) return;
    std::erase_if(options, [](const PowerupSpec& s) { return s.all; });
    // The index may point past the shortened list, and the remainder brings it back into range:
    // index 4 with 3 options left becomes 1.
    if (PowerupPopupManager* popup = dummy->powerupManager.Get())
        popup->currentIndex %= static_cast<int>(options.size());
}

}  // namespace

// A null result does not mean that nothing was built: a match that is not guided may still have
// received the canvas and the onboarding hint.
MissionTutorials* BuildMissionTutorial(MatchBuildContext& c, const BoardObjects& board,
                                       const EconomyObjects& economy) {
    engine::Scene& scene = c.scene;
    const GameContent& content = c.content;
    const MissionTutorialData* data = content.tutorial.get();
    const bool guided = GuidedMatch(content, scene);
    // GuidedMatch is false without tutorial data, so past this line data is set whether or not the
    // match is guided.
    if (!data || (!guided && data->onboardingHint.empty())) return nullptr;

    engine::Canvas* canvas = ui::CreateScreenCanvas(scene, "Tutorial Canvas", kTutorialCanvasOrder);
    canvas->expandToScreen = true;
    engine::Transform& ui = canvas->transform();

    MissionTutorials* mission = nullptr;
    if (guided) {
        KeepFreeCellsForTheSteps(scene);
        engine::Transform* ring = nullptr;
        engine::RectTransform* overlay = FocusOverlay(scene, ui, ring);
        engine::GameObject* hintPanel = nullptr;
        engine::Text* hint =
            HintPanel(scene, "Tutorial Hint", ui, "ui_panel_dark", glm::vec4(1.0f), hintPanel);
        hintPanel->SetActive(false);
        engine::Image* hand = Guide(scene, "Tutorial Hand", ui, AtOrigin(kHandSize, kHandFingertip),
                                    glm::vec4(1.0f), "ui_hand");
        hand->gameObject().SetActive(false);

        engine::GameObject* root = scene.CreateObject("MissionTutorials");
        mission = root->AddComponent<MissionTutorials>();
        mission->movementPanel = overlay;
        mission->focusRing = ring;
        mission->helperText = hint;
        mission->helperPanel = hintPanel;
        mission->handTransform = engine::RectTransformOf(hand->gameObject());
        mission->uiCardPurchase = economy.shop.shop;
        mission->dragManager = board.dragManager;
        mission->gearSelector = economy.shop.selector;
        mission->tray = economy.tray.tray;
        mission->worldCamera = c.camera;
        if (board.playerGrid) mission->playerCells = board.playerGrid->gridHolders;
        mission->startDelay = data->startDelay;
        mission->uiReadyDelay = data->uiReadyDelay;
        mission->uiReadyTimeout = data->uiReadyTimeout;
        mission->panelScaleTolerance = data->panelScaleTolerance;
        for (BuildingType type : data->forcedGearDefinitions)
            mission->forcedGearDefinitionList.push_back({type});
        for (const TutorialShopRollData& roll : data->legacyShopOverrideRolls)
            mission->legacyShopOverrideRolls.push_back({roll.name, Cards(roll.cards)});
        // Captures nothing and looks the controller up on each call, so it holds no pointer that
        // could go stale.
        mission->cameraReady = [] {
            const CameraController* cc = CameraController::Instance();
            const engine::Camera* cam = cc ? cc->cam.Get() : nullptr;
            const engine::Transform* t = cc ? cc->cameraTransform.Get() : nullptr;
            if (!t && cam) t = &cam->transform();
            // With no controller, camera, transform or second preset there is no target to compare
            // with. The answer is then true, so that the mission does not wait for a camera
            // position that cannot be reached.
            if (!cc || !cam || !t || cc->cameraDatas.size() < 2) return true;
            const CameraController::CameraData& arrange = cc->cameraDatas[1];
            // The preset stores its size for the reference aspect. It is corrected for the current
            // aspect first, since the raw value would not match the camera on a screen of another
            // shape.
            return MissionTutorials::CameraMatchesPreset(
                glm::vec2(t->localPosition), cam->orthographicSize, arrange.position,
                cc->AspectCorrectedSize(arrange.baseOrthoSizeAtReferenceAspect),
                MissionTutorials::kCameraTolerance);
        };
        const BuildingsDataAll* buildings =
            content.board ? content.board->buildings.get() : nullptr;
        for (const std::optional<SwipeStepData>& s : data->steps) {
            // A gap in the data is handed on as a missing step instead of being skipped, so the
            // mission learns of its place in the sequence.
            if (!s) {
                mission->AddMissingStep();
                continue;
            }
            auto step = std::make_unique<SwipeTutorial>();
            step->name = s->name;
            step->helperTxt = s->hint;
            step->allowMerge = s->allowMerge;
            step->useMergeGuide = s->mergeGuide;
            step->cardWaitSeconds = s->cardWaitSeconds;
            step->dropFallback = s->dropFallback;
            step->shopOverrideCards = Cards(s->shopOverrideCards);
            // One source is filled in for each step, according to the kind of pick; the other
            // stays at its default. A slot, cell or building that cannot be found leaves the
            // chosen source null.
            switch (s->pick.kind) {
                case TutorialPickData::Kind::ShopSlot:
                    step->pickHolder = ShopSlot(economy, s->pick.index);
                    break;
                case TutorialPickData::Kind::Cell:
                    step->pickHolder = PlayerCell(board, s->pick.index);
                    break;
                case TutorialPickData::Kind::Tray:
                    step->pickTrayBuilding =
                        buildings ? buildings->FindDefinition(s->pick.trayBuilding) : nullptr;
                    break;
            }
            step->dropHolder = PlayerCell(board, s->dropCell);
            mission->AddStep(std::move(step));
        }
        // Names without a matching button are passed over, so a tutorial can end up with fewer
        // targets than its data lists, or with none.
        for (const ButtonTutorialData& b : data->buttonTutorials) {
            auto t = std::make_unique<TutorialTypes>();
            t->name = b.name;
            t->index = b.index;
            t->worldPos = b.worldPos;
            t->hint = b.hint;
            for (const std::string& name : b.buttons)
                if (engine::Button* button = FindButton(scene, name))
                    t->targetButtons.emplace_back(button);
            mission->SetButtonTutorial(b.after, std::move(t));
        }
        if (engine::Button* reroll = economy.shop.rerollButton) {
            // The listener stays on the shop's button and may outlast the mission. The reference
            // is tested on each click, so a click after the mission is gone does nothing.
            engine::Ref<MissionTutorials> ref(mission);
            reroll->onClick.AddListener([ref] {
                if (ref) ref->OnRerollButtonClicked();
            });
        }
        mission->mergeGuide = MergeGuide(scene, c.world, data->mergeGuide);

        // Alpha 0 hides the mark while its object stays active: Fingertracker::Update must keep
        // running to follow the pointer and raises the alpha itself when the pointer is held.
        engine::Image* touch =
            Guide(scene, "Pointer Follower", ui, AtOrigin({kTouchSize, kTouchSize}),
                  glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), "tutorial_touch");
        auto* follower = touch->gameObject().AddComponent<Fingertracker>();
        // The image to fade and the transform to pulse both belong to the follower's own object.
        follower->image = touch;
        follower->pulse = &touch->transform();
    }
    AddOnboardingHint(c, ui, data->onboardingHint, board, guided);
    return mission;
}

}  // namespace game
