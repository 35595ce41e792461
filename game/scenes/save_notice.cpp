/*
 * Warns the player on screen when their save was damaged or cannot be written. A per-thread
 * status, set through SetSaveStatus, holds the start-up notice and whether progress is kept; the
 * banner reads it once, in Start, so it has to be set before then. After that Update polls the
 * bound store for a write error and hides the panel when its time is up. SaveProblem gives the
 * reason as text to callers that need no banner.
 */
#include "game/scenes/save_notice.h"

#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/save_store.h"
#include "game/scenes/ui_factory.h"

namespace game {

namespace {

thread_local SaveStatus gStatus;

// Above every scene's own canvases.
constexpr int kBannerCanvasOrder = 1000;

// Without a current runtime the clock reads 0, so no countdown advances.
double RealTime() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->time.unscaledTime() : 0.0;
}

}  // namespace

std::string RecoveryNotice(const engine::KeyValueStoreOpenResult& opened) {
    if (opened.movedTo.empty()) return {};
    // Only the file name goes into the message: "saves/old.bad" is reported as "old.bad".
    const std::string kept = std::filesystem::path(opened.movedTo).filename().string();
    if (opened.recovered == 0)
        return "The save file was damaged and nothing in it could be read; it is kept as " + kept +
               ".";
    return "The save file was damaged: " + std::to_string(opened.recovered) +
           (opened.recovered == 1 ? " saved value was" : " saved values were") +
           " recovered; the damaged file is kept as " + kept + ".";
}

const SaveStatus& CurrentSaveStatus() {
    return gStatus;
}

void SetSaveStatus(SaveStatus status) {
    gStatus = std::move(status);
}

std::string SaveProblem() {
    // The failed open is reported first, because the store in memory that replaces it has no write
    // error to show.
    if (!gStatus.keepsProgress) return "the save file could not be opened for writing";
    if (engine::KeyValueStore* store = SaveStore(); store && !store->WriteError().empty())
        return store->WriteError();
    return {};
}

SaveNoticeBanner* SaveNoticeBanner::Create(engine::Scene& scene) {
    engine::Canvas* canvas = ui::CreateScreenCanvas(scene, "Save Notice", kBannerCanvasOrder);
    engine::Runtime::Get().scenes.MarkKeepAlive(&canvas->gameObject());
    UiRectLayout strip;
    // Both anchors lie on the top edge, one at each end, so a width of 0 means the full width, and
    // the top pivot hangs the 220 units downward.
    strip.anchorMin = {0.0f, 1.0f};
    strip.anchorMax = {1.0f, 1.0f};
    strip.pivot = {0.5f, 1.0f};
    strip.size = {0.0f, 220.0f};
    engine::Image* bg = ui::CreateImage(scene, "Save Notice Panel", canvas->transform(), strip,
                                        {0.55f, 0.12f, 0.1f, 0.94f});
    auto* dismiss = bg->gameObject().AddComponent<engine::Button>();
    TextLayout line;
    line.rect.anchorMin = {0.0f, 0.0f};
    line.rect.anchorMax = {1.0f, 1.0f};
    // The negative size insets the text from the stretched panel: 40 units at left and right, 20
    // above and below.
    line.rect.size = {-80.0f, -40.0f};
    line.fontSize = 40.0f;
    line.color = {1.0f, 1.0f, 1.0f, 1.0f};
    line.bold = true;
    engine::Text* label = ui::CreateText(scene, "Save Notice Text", bg->transform(), line);
    auto* banner = canvas->gameObject().AddComponent<SaveNoticeBanner>();
    banner->panel_ = engine::Ref<engine::GameObject>(&bg->gameObject());
    banner->label_ = engine::Ref<engine::Text>(label);
    dismiss->onClick.AddListener([ref = engine::Ref<SaveNoticeBanner>(banner)] {
        if (SaveNoticeBanner* b = ref.Get()) b->Hide();
    });
    bg->gameObject().SetActive(false);
    return banner;
}

void SaveNoticeBanner::Show(const std::string& text) {
    engine::GameObject* panel = panel_.Get();
    engine::Text* label = label_.Get();
    if (!panel || !label) return;
    label->SetText(text);
    panel->SetActive(true);
    // A new notice replaces the text and restarts the ten seconds: shown at 5.0 and again at 9.0,
    // it hides at 19.0.
    hideAt_ = RealTime() + kShowSeconds;
}

void SaveNoticeBanner::Hide() {
    if (engine::GameObject* panel = panel_.Get()) panel->SetActive(false);
}

bool SaveNoticeBanner::visible() const {
    const engine::GameObject* panel = panel_.Get();
    return panel && panel->activeSelf();
}

const std::string& SaveNoticeBanner::text() const {
    static const std::string none;
    const engine::Text* label = label_.Get();
    return label ? label->text : none;
}

void SaveNoticeBanner::Start() {
    if (!gStatus.notice.empty()) Show(gStatus.notice);
    // A store in memory was announced already and never fails a write.
    toldNotKept_ = !gStatus.keepsProgress;
}

void SaveNoticeBanner::Update() {
    if (!toldNotKept_) {
        engine::KeyValueStore* store = SaveStore();
        if (store && !store->WriteError().empty()) {
            // Latched so that a store which goes on reporting its error does not bring the banner
            // back after it has been hidden.
            toldNotKept_ = true;
            Show(kSaveNotKeptNotice);
        }
    }
    if (visible() && RealTime() >= hideAt_) Hide();
}

}  // namespace game
