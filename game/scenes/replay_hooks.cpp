/*
 * Adds the ways into replays: a watch button under the win and fail panels of a match, and a
 * recent matches button with its popup list on the home screen. Both share one ReplayHooks object,
 * whose callbacks find recordings and start playback. The builders look up existing objects by
 * name and add nothing when these are missing. The list's rows are created up front and hidden,
 * then handed to RecentMatchesPanel together with its data source.
 */
#include "game/scenes/replay_hooks.h"

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/ui_factory.h"

namespace game {

namespace {

// Number of row objects built in advance, and so the upper limit on rows the panel has to work
// with.
constexpr size_t kListedMatches = 20;
const glm::vec4 kWhite{1.0f};

using ui::Centred;
using ui::Fill;

// Makes a one-line text that shrinks instead of wrapping: a size of 46 may go down to 23 to fit
// its rect.
engine::Text* Label(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                    const UiRectLayout& rect, float size, const glm::vec4& color,
                    const std::string& text, engine::TextAnchor align, bool bold = true,
                    bool outline = true) {
    TextLayout t;
    t.rect = rect;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.text = text;
    engine::Text* label = ui::CreateText(scene, name, parent, t);
    label->outline = outline;
    label->alignment = align;
    label->wrap = false;
    label->autoSize = true;
    label->fontSizeMax = size;
    label->fontSizeMin = size * 0.5f;
    return label;
}

engine::Image* Picture(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                       const UiRectLayout& rect, const std::string& sprite,
                       const glm::vec4& color = kWhite, bool aspect = true) {
    engine::Image* img = ui::CreateImage(scene, name, parent, rect, color, sprite);
    // Pictures let presses through, so an icon lying on a button does not block it.
    img->raycastTarget = false;
    img->preserveAspect = aspect;
    return img;
}

// A button with the replay icon before its label.
engine::Button* ReplayButton(engine::Scene& scene, const std::string& name,
                             engine::Transform& parent, const UiRectLayout& rect,
                             const std::string& text, float fontSize) {
    ButtonLayout b;
    b.rect = rect;
    b.sprite = "ui_button_yellow";
    b.label.rect = Fill();
    // The negative size insets the filling label. On a 660 x 150 button it becomes 525 x 120 and
    // moves 52.5 to the right, towards the space beside the icon.
    b.label.rect.position = {rect.size.y * 0.35f, 6.0f};
    b.label.rect.size = {-rect.size.y * 0.9f, -30.0f};
    b.label.fontSize = fontSize;
    b.label.bold = true;
    b.label.text = text;
    engine::Button* button = ui::CreateButton(scene, name, parent, b);
    // The label is taken as the button's first child, so this has to run before the icon is added
    // as another child.
    if (engine::Transform* l = button->transform().GetChild(0))
        if (auto* label = l->gameObject().GetComponent<engine::Text>()) {
            label->wrap = false;
            label->autoSize = true;
            label->fontSizeMax = fontSize;
            label->fontSizeMin = fontSize * 0.5f;
        }
    // For a 660 x 150 button the icon is 90 square and centred at x = -330 + 45 + 36 = -249, which
    // leaves 36 units at the left edge.
    const float icon = rect.size.y * 0.6f;
    Picture(scene, name + " Icon", button->transform(),
            Centred({-rect.size.x * 0.5f + icon * 0.5f + 36.0f, 4.0f}, {icon, icon}), "ui_replay");
    return button;
}

// "Watch replay" on the dimmer under a panel's card: the panel shows and hides it.
void AddWatchButton(engine::Scene& scene, const std::string& panel,
                    const std::shared_ptr<ReplayHooks>& replays) {
    engine::GameObject* root = scene.Find(panel);
    engine::GameObject* card = scene.Find(panel + " Card");
    auto* cardRect = card ? card->GetComponent<engine::RectTransform>() : nullptr;
    // A panel without a matching card, such as "Win Panel Card" for "Win Panel", simply gets no
    // button.
    if (!root || !cardRect) return;
    constexpr glm::vec2 kSize{660.0f, 150.0f};
    constexpr float kGap = 40.0f;
    const glm::vec2 card0 = cardRect->anchoredPosition();
    // Half the card's height leads to its lower edge, then come the gap and half the button. A
    // card 1000 high centred at y = 0 puts the button at -500 - 40 - 75 = -615.
    const glm::vec2 at{card0.x, card0.y - cardRect->sizeDelta.y * 0.5f - kGap - kSize.y * 0.5f};
    engine::Button* button = ReplayButton(scene, panel + kWatchReplaySuffix, root->transform(),
                                          Centred(at, kSize), "WATCH REPLAY", 56.0f);
    engine::Ref<engine::Button> self(button);
    button->onClick.AddListener([replays, self] {
        // The recording is asked for at press time, not when the button is built. A missing
        // callback counts the same as an empty path.
        const std::string path =
            replays && replays->lastRecording ? replays->lastRecording() : std::string();
        // Success ends here. An empty path, a missing watch callback or one that returns false
        // falls through to the message below.
        if (!path.empty() && replays->watch && replays->watch(path)) return;
        // Nothing kept this match: say so where the player pressed.
        engine::Button* b = self.Get();
        if (!b) return;
        // Nothing here enables the button again, so the message stays for as long as this button
        // exists.
        b->interactable = false;
        if (auto* label = b->gameObject().GetComponentInChildren<engine::Text>())
            label->SetText(kNoReplayText);
    });
}

void BuildRecentMatches(SceneBuildContext& c, const std::shared_ptr<ReplayHooks>& replays) {
    engine::Scene& scene = c.scene;
    engine::GameObject* bar = scene.Find("Top Bar");
    engine::GameObject* popups = scene.Find("Home Popups");
    if (!bar || !popups) return;
    const float h = c.content.homeLayout.topBarHeight;
    const float side = h * 0.66f;

    // The button, left of the settings gear.
    UiRectLayout at;
    // Anchored to the bar's lower left corner, so x counts from the left. With a bar 100 high,
    // side is 66 and x is 1080 - 90 - 66 - 30 = 894 on the 1080 wide reference.
    at.anchorMin = at.anchorMax = {0.0f, 0.0f};
    at.position = {engine::Canvas::kReferenceWidth - 90.0f - side - 30.0f, h * 0.5f};
    at.size = {side, side};
    engine::Image* disc =
        ui::CreateImage(scene, kRecentMatchesButton, bar->transform(), at, kWhite, "ui_circle");
    disc->preserveAspect = true;
    auto* open = disc->gameObject().AddComponent<engine::Button>();
    open->SetTargetGraphic(disc);
    Picture(scene, "Recent Matches Icon", disc->transform(),
            Centred({0.0f, 2.0f}, {side * 0.7f, side * 0.7f}), "ui_replay");

    // The list: a dimmed screen holding a card with a scrolling column of rows.
    engine::Image* shade = ui::CreateImage(scene, "Recent Matches Panel", popups->transform(),
                                           Fill(), {0.0f, 0.0f, 0.0f, 0.72f});
    engine::GameObject& root = shade->gameObject();
    auto* panel = root.AddComponent<RecentMatchesPanel>();
    constexpr glm::vec2 kCard{940.0f, 1480.0f};
    engine::Image* cardImage =
        Picture(scene, "Recent Matches Card", root.transform(), Centred({0.0f, 0.0f}, kCard),
                "ui_panel_dark", kWhite, false);
    // Picture turned this off. The card needs it back so that a press on the card stops there
    // instead of reaching the shade behind it.
    cardImage->raycastTarget = true;
    engine::Transform& card = cardImage->transform();
    panel->popupCard = &card;
    // Keeps the 512 x 160 proportions at 660 wide, giving a height of 206.25; the title's offsets
    // and font size below scale from it.
    const glm::vec2 ribbon{660.0f, 660.0f * 160.0f / 512.0f};
    engine::Image* banner =
        Picture(scene, "Recent Matches Banner", card,
                Centred({0.0f, kCard.y * 0.5f - 30.0f}, ribbon), "ui_banner", kWhite, false);
    UiRectLayout title = Fill();
    title.position = {0.0f, ribbon.y * 0.1f};
    title.size = {-ribbon.x * 0.34f, -ribbon.y * 0.42f};
    Label(scene, "Recent Matches Title", banner->transform(), title, ribbon.y * 0.42f, kWhite,
          "Recent Matches", engine::TextAnchor::MiddleCenter);
    engine::Image* close =
        ui::CreateImage(scene, "Recent Matches Close", card,
                        Centred({kCard.x * 0.5f - 70.0f, kCard.y * 0.5f - 80.0f}, {110.0f, 110.0f}),
                        kWhite, "ui_close");
    close->preserveAspect = true;
    auto* closeButton = close->gameObject().AddComponent<engine::Button>();
    closeButton->SetTargetGraphic(close);
    panel->closeButton = closeButton;

    constexpr glm::vec2 kView{860.0f, 1220.0f};
    engine::GameObject* view =
        ui::CreateRectObject(scene, "Recent Matches View", card, Centred({0.0f, -70.0f}, kView));
    // Clips rows that scroll beyond the 860 x 1220 view.
    view->AddComponent<engine::RectMask2D>();
    // Drags anywhere on the list scroll it.
    ui::CreateImage(scene, "Recent Matches View Hit", view->transform(), Fill(), {1, 1, 1, 0});
    UiRectLayout contentRect;
    // Stretched across the view and hung from its top edge. With the pivot also at the top, a
    // taller content grows downwards and the first row stays in place.
    contentRect.anchorMin = {0.0f, 1.0f};
    contentRect.anchorMax = {1.0f, 1.0f};
    contentRect.pivot = {0.5f, 1.0f};
    contentRect.size = {0.0f, kView.y};
    engine::GameObject* content =
        ui::CreateRectObject(scene, "Recent Matches Content", view->transform(), contentRect);
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = engine::ScrollMovementType::Clamped;
    scroll->inertia = false;
    panel->content = scroll->content;

    // Spacing comes from the panel's own fields, so the rows placed here and the panel work from
    // the same numbers.
    const float pitch = panel->rowPitch, pad = panel->contentPadding;
    // The 14 units taken off the pitch are the visible gap between neighbouring rows.
    const glm::vec2 row{kView.x - 40.0f, pitch - 14.0f};
    for (size_t i = 0; i < kListedMatches; ++i) {
        const std::string name = "Recent Match " + std::to_string(i);
        UiRectLayout r;
        r.anchorMin = r.anchorMax = {0.5f, 1.0f};
        // Rows are placed by their centres, hence the extra half step. With a padding of 10 and a
        // pitch of 120, row 0 sits at -70 and row 1 at -190.
        r.position = {0.0f, -(pad + pitch * (static_cast<float>(i) + 0.5f))};
        r.size = row;
        engine::Image* frame = ui::CreateImage(scene, name, content->transform(), r,
                                               {0.82f, 0.86f, 0.95f, 1.0f}, "ui_panel");
        auto* button = frame->gameObject().AddComponent<engine::Button>();
        button->SetTargetGraphic(frame);
        engine::Transform& f = frame->transform();
        RecentMatchesPanel::Row entry;
        entry.root = &frame->gameObject();
        entry.button = button;
        // Shared left edge of the text, -410 + 64 = -346. The level label is 300 wide and centred
        // 150 further on, the date 340 wide and centred 170 further on, so both start at this
        // edge; change a width and its offset together.
        const float left = -row.x * 0.5f + 64.0f;
        const glm::vec4 ink = c.content.homeLayout.textDark;
        entry.level =
            Label(scene, name + " Level", f, Centred({left + 150.0f, 20.0f}, {300.0f, 56.0f}),
                  48.0f, ink, "", engine::TextAnchor::MiddleLeft, true, false);
        entry.date = Label(
            scene, name + " Date", f, Centred({left + 170.0f, -30.0f}, {340.0f, 38.0f}), 32.0f,
            {0.36f, 0.3f, 0.3f, 1.0f}, "", engine::TextAnchor::MiddleLeft, false, false);
        entry.result = Label(scene, name + " Result", f, Centred({30.0f, 0.0f}, {260.0f, 60.0f}),
                             46.0f, ink, "", engine::TextAnchor::MiddleCenter, true, false);
        // Spans x 140 to 280, just short of the play icon, which starts at 291.
        entry.length = Label(scene, name + " Length", f,
                             Centred({row.x * 0.5f - 200.0f, 0.0f}, {140.0f, 56.0f}), 44.0f, ink,
                             "", engine::TextAnchor::MiddleRight, true, false);
        Picture(scene, name + " Play", f, Centred({row.x * 0.5f - 84.0f, 0.0f}, {70.0f, 70.0f}),
                "ui_play");
        // Rows start hidden with empty labels, and are stored in the same top to bottom order as
        // they are placed.
        frame->gameObject().SetActive(false);
        panel->rows.push_back(entry);
    }
    // Hangs on the card, not in the scrolling content, so it stays put when the list moves.
    panel->emptyText =
        Label(scene, "Recent Matches Empty", card, Centred({0.0f, 0.0f}, {760.0f, 70.0f}), 46.0f,
              kWhite, "No matches to watch yet", engine::TextAnchor::MiddleCenter, false);
    if (replays) {
        // The source looks up recent on each call, so a callback set later is still found. The
        // watch callback is copied here, so it must be set before the home scene is built.
        panel->source = [replays] {
            return replays->recent ? replays->recent() : std::vector<RecentMatch>{};
        };
        if (replays->watch) panel->watch = replays->watch;
    }
    // The panel sleeps while closed, so the button is bound here.
    engine::Ref<RecentMatchesPanel> ref(panel);
    panel->openButton = open;
    open->onClick.AddListener([ref] {
        if (ref) ref->Open();
    });
    root.SetActive(false);
}

}  // namespace

void AddReplayHooks(SceneHooks& hooks, std::shared_ptr<ReplayHooks> replays) {
    hooks.match.push_back([replays](MatchBuildContext& c) {
        // Both panels are found by name, so they must already be in the scene when this hook runs.
        // The captured shared pointer keeps the callbacks alive for the buttons.
        AddWatchButton(c.scene, "Win Panel", replays);
        AddWatchButton(c.scene, "Fail Panel", replays);
    });
    hooks.home.push_back([replays](SceneBuildContext& c) { BuildRecentMatches(c, replays); });
}

}  // namespace game
