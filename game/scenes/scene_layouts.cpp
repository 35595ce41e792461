/*
 * Turns the JSON of the boot, home and match layouts into structs, checking ranges as it reads.
 * Each public parser starts from a default-built struct and passes the struct's current value as
 * the fallback, so an optional field left out of the file keeps the default written in the header.
 * The small parsers nest: a panel reads texts and buttons, a button reads its label, and texts,
 * buttons and panels each begin with a rectangle. A failed check is reported on the reader that
 * holds the field.
 */
#include "game/scenes/scene_layouts.h"

#include <fmt/format.h>

#include "game/content/content_reader.h"
#include "game/core/game_state.h"

namespace game {

namespace {

// Canvas units of the 1080 x 1920 reference: positions within a few screens of it.
constexpr float kCanvas = 10000.0f;

// Each part within [lo, hi].
glm::vec2 Vec2In(const engine::JsonReader& r, std::string_view field, glm::vec2 fallback, float lo,
                 float hi) {
    // The fallback is returned unchecked; the bounds are inclusive and apply to values from the
    // file. With 0..1, an authored [0.5, 1.2] fails and the message quotes 1.2.
    if (!r.Has(field)) return fallback;
    const glm::vec2 v = r.Require<glm::vec2>(field);
    for (int i = 0; i < 2; ++i)
        if (v[i] < lo || v[i] > hi)
            r.Fail(field,
                   fmt::format("each part must be within {}..{}, got {}", engine::FormatNumber(lo),
                               engine::FormatNumber(hi), engine::FormatNumber(v[i])));
    return v;
}

UiRectLayout ParseRect(const engine::JsonReader& r) {
    UiRectLayout l;
    // Anchors and pivots are shares of the parent's and the rectangle's own size.
    l.anchorMin = Vec2In(r, "anchorMin", l.anchorMin, 0.0f, 1.0f);
    l.anchorMax = Vec2In(r, "anchorMax", l.anchorMax, 0.0f, 1.0f);
    // The shorthand collapses both anchors to one point and is read last, so it wins over
    // anchorMin and anchorMax: "anchor" [0.5, 1] puts both at the top centre.
    if (r.Has("anchor")) l.anchorMin = l.anchorMax = Vec2In(r, "anchor", l.anchorMin, 0.0f, 1.0f);
    l.pivot = Vec2In(r, "pivot", l.pivot, 0.0f, 1.0f);
    l.position = Vec2In(r, "position", l.position, -kCanvas, kCanvas);
    // The size is mandatory, unlike the other rectangle fields. Negative parts are refused first
    // with a plainer message, then Vec2In applies the upper limit of 10000. Insets with a negative
    // size, like the one save_notice.cpp sets in code, therefore cannot be authored in a layout
    // file.
    l.size = r.Require<glm::vec2>("size");
    if (l.size.x < 0 || l.size.y < 0) r.Fail("size", "must not be negative");
    l.size = Vec2In(r, "size", l.size, 0.0f, kCanvas);
    return l;
}

TextLayout ParseText(const engine::JsonReader& r) {
    TextLayout t;
    // The rectangle's fields are read from the same object as the text's own, so "size" is the box
    // and "fontSize" the letters.
    t.rect = ParseRect(r);
    t.fontSize = r.OptionalRange("fontSize", t.fontSize, 1.0f, 1000.0f);
    t.color = ReadColor(r, "color", t.color);
    t.bold = r.Optional("bold", t.bold);
    t.text = r.Optional<std::string>("text", {});
    return t;
}

ButtonLayout ParseButton(const engine::JsonReader& r) {
    ButtonLayout b;
    b.rect = ParseRect(r);
    b.color = ReadColor(r, "color", b.color);
    b.sprite = r.Optional<std::string>("sprite", {});
    // The label is a nested object with its own rectangle, so it needs a size besides the
    // button's.
    b.label = ParseText(r.Object("label"));
    return b;
}

PanelLayout ParsePanel(const engine::JsonReader& r) {
    PanelLayout p;
    p.rect = ParseRect(r);
    p.color = ReadColor(r, "color", p.color);
    p.title = ParseText(r.Object("title"));
    p.ribbon = r.Optional("ribbon", p.ribbon);
    p.amount = ParseText(r.Object("amount"));
    // Has is asked first so that an absent part leaves the optional empty instead of holding a
    // default-built line. Win and fail panels share this parser, so either may carry the diamonds,
    // the retry button and the tip.
    if (r.Has("diamonds")) p.diamonds = ParseText(r.Object("diamonds"));
    p.button = ParseButton(r.Object("button"));
    if (r.Has("retryButton")) p.retryButton = ParseButton(r.Object("retryButton"));
    if (r.Has("tip")) p.tip = ParseText(r.Object("tip"));
    return p;
}

SpriteLayout ParseSprite(const engine::JsonReader& r) {
    SpriteLayout s;
    s.position = r.Require<glm::vec3>("position");
    // The first read makes the position mandatory; the second goes through the shared position
    // reader, with the value just read as its fallback.
    s.position = ReadPosition(r, "position", s.position);
    s.size = Vec2In(r, "size", s.size, 0.0f, bounds::kDistance);
    s.sprite = r.Optional<std::string>("sprite", {});
    s.color = ReadColor(r, "color", s.color);
    // These limits are the range of a signed 16-bit integer.
    s.sortingOrder = r.OptionalRange("sortingOrder", s.sortingOrder, -32768, 32767);
    return s;
}

std::vector<SpriteLayout> ParseSprites(const engine::JsonReader& r, std::string_view field) {
    std::vector<SpriteLayout> out;
    // An absent list means no sprites and is not an error; otherwise the file's order is kept.
    if (!r.Has(field)) return out;
    for (const auto& e : r.Array(field).Elements())
        out.push_back(ParseSprite(e));
    return out;
}

}  // namespace

BootLayout ParseBootLayout(const engine::JsonReader& r) {
    BootLayout b;
    b.backgroundColor = ReadColor(r, "backgroundColor", b.backgroundColor);
    b.title = ParseText(r.Object("title"));
    return b;
}

HomeLayout ParseHomeLayout(const engine::JsonReader& r) {
    HomeLayout h;
    h.backgroundColor = ReadColor(r, "backgroundColor", h.backgroundColor);
    h.backdropTint = ReadColor(r, "backdropTint", h.backdropTint);
    h.topBarHeight = r.OptionalRange("topBarHeight", h.topBarHeight, 80.0f, 400.0f);
    h.topBarColor = ReadColor(r, "topBarColor", h.topBarColor);
    h.tabBarHeight = r.OptionalRange("tabBarHeight", h.tabBarHeight, 120.0f, 400.0f);
    h.tabBarColor = ReadColor(r, "tabBarColor", h.tabBarColor);
    h.textDark = ReadColor(r, "textDark", h.textDark);
    h.gold = ReadColor(r, "gold", h.gold);
    h.diamondColor = ReadColor(r, "diamondColor", h.diamondColor);
    if (r.Has("tabs")) {
        auto tabs = r.Object("tabs");
        // A list in the file replaces the whole default list, so the counts are checked after
        // reading: two labels fail, although the defaults hold three.
        h.tabLabels = tabs.Optional("labels", h.tabLabels);
        h.tabUnlockLevels = tabs.Optional("unlockLevels", h.tabUnlockLevels);
        if (h.tabLabels.size() != 3) tabs.Fail("labels", "needs the three tabs' names");
        if (h.tabUnlockLevels.size() != 3) tabs.Fail("unlockLevels", "needs one level per tab");
        for (int level : h.tabUnlockLevels)
            if (level < 0) tabs.Fail("unlockLevels", "a level must not be negative");
        // The count check above has to come first, since this value indexes tabUnlockLevels. The
        // lock rule also applies when "default" is left out: unlock levels [0, 1, 2] alone keep
        // tab 1 as the default, whose level is 1, and fail.
        h.defaultTab = tabs.OptionalRange("default", h.defaultTab, 0, 2);
        if (h.tabUnlockLevels[static_cast<size_t>(h.defaultTab)] != 0)
            tabs.Fail("default", "the tab selected at start must never be locked");
        h.tabActiveAlpha = tabs.OptionalRange("activeAlpha", h.tabActiveAlpha, 0.0f, 1.0f);
        h.tabInactiveAlpha = tabs.OptionalRange("inactiveAlpha", h.tabInactiveAlpha, 0.0f, 1.0f);
        h.tabMoveOffset = tabs.OptionalRange("moveOffset", h.tabMoveOffset, 0.0f, 200.0f);
        h.tabTweenDuration = tabs.OptionalRange("tweenDuration", h.tabTweenDuration, 0.0f, 5.0f);
    }
    if (r.Has("carousel")) {
        auto c = r.Object("carousel");
        h.carouselSnapSpeed = c.OptionalRange("snapSpeed", h.carouselSnapSpeed, 0.1f, 100.0f);
        h.carouselNormalScale = c.OptionalRange("normalScale", h.carouselNormalScale, 0.1f, 2.0f);
        h.carouselFocusedScale =
            c.OptionalRange("focusedScale", h.carouselFocusedScale, 0.1f, 2.0f);
        // The key says speed, but the value is stored unchanged in a field of seconds; 0 is
        // accepted.
        h.carouselScaleSeconds =
            c.OptionalRange("scaleTransitionSpeed", h.carouselScaleSeconds, 0.0f, 5.0f);
    }
    h.skillCards = r.OptionalRange("skillCards", h.skillCards, 0, 12);
    return h;
}

MatchLayout ParseMatchLayout(const engine::JsonReader& r) {
    MatchLayout m;
    auto cam = r.Object("camera");
    m.referenceAspect = cam.OptionalRange("referenceAspect", m.referenceAspect, 0.01f, 100.0f);
    m.cameraTransitionTime =
        cam.OptionalRange("transitionTime", m.cameraTransitionTime, 0.0f, 60.0f);
    m.cameraZ = cam.OptionalRange("z", m.cameraZ, -bounds::kDistance, bounds::kDistance);
    m.cameraBackground = ReadColor(cam, "background", m.cameraBackground);
    auto presets = cam.Array("presets");
    // A preset's place in the array is its phase, so a shorter or longer list is refused: entry 0
    // is Combat and entry 3 Transitioning.
    if (presets.Size() != static_cast<size_t>(kGameStateCount))
        presets.Fail(
            "needs one preset per match phase (Combat, CardsArrange, Powerups, "
            "Transitioning)");
    for (size_t i = 0; i < presets.Size(); ++i) {
        auto p = presets.At(i);
        CameraController::CameraData d;
        d._label = CameraController::LabelFor(static_cast<int>(i));
        d.position = p.Require<glm::vec2>("position");
        d.position = Vec2In(p, "position", d.position, -bounds::kDistance, bounds::kDistance);
        d.baseOrthoSizeAtReferenceAspect = p.RequirePositive<float>("size");
        if (d.baseOrthoSizeAtReferenceAspect > bounds::kDistance)
            p.Fail("size", fmt::format("must be at most {}", bounds::kDistance));
        m.cameraPresets.push_back(d);
    }
    auto bar = r.Object("topBar");
    m.topBarHeight = bar.OptionalRange("height", m.topBarHeight, 0.0f, 1920.0f);
    m.topBarColor = ReadColor(bar, "color", m.topBarColor);
    m.waveLabel = ParseText(bar.Object("waveLabel"));
    auto banner = r.Object("turnBanner");
    m.turnTitle = ParseText(banner.Object("title"));
    m.turnAmount = ParseText(banner.Object("amount"));
    m.turnFadeDuration = banner.OptionalRange("fadeDuration", m.turnFadeDuration, 0.0f, 60.0f);
    m.turnTextPlayer = banner.Optional("textPlayer", m.turnTextPlayer);
    m.turnTextEnemy = banner.Optional("textEnemy", m.turnTextEnemy);
    m.turnColorPlayer = ReadColor(banner, "colorPlayer", m.turnColorPlayer);
    m.turnColorEnemy = ReadColor(banner, "colorEnemy", m.turnColorEnemy);
    m.fightButton = ParseButton(r.Object("fightButton"));
    m.winPanel = ParsePanel(r.Object("winPanel"));
    m.failPanel = ParsePanel(r.Object("failPanel"));
    // Each sprite list in this object may be left out and then stays empty.
    auto dresser = r.Object("mapDresser");
    m.mapDresser.initialize = dresser.Optional("initialize", m.mapDresser.initialize);
    m.mapDresser.sortingLayer =
        dresser.OptionalRange("sortingLayer", m.mapDresser.sortingLayer, -32768, 32767);
    m.mapDresser.ground = ParseSprites(dresser, "ground");
    m.mapDresser.trees = ParseSprites(dresser, "trees");
    m.mapDresser.smallTrees = ParseSprites(dresser, "smallTrees");
    m.mapDresser.treesVar2 = ParseSprites(dresser, "treesVar2");
    m.mapDresser.bushes = ParseSprites(dresser, "bushes");
    m.mapDresser.stones = ParseSprites(dresser, "stones");
    m.hero = ParseSprite(r.Object("hero"));
    m.unitPoolSize = r.OptionalRange("unitPoolSize", m.unitPoolSize, 0, 1000);
    m.displayPopups = r.Optional("displayPopups", m.displayPopups);
    if (r.Has("gridColors")) {
        auto g = r.Object("gridColors");
        // Each colour falls back on its own, so a file may restate "locked" and keep the other
        // four.
        m.gridColors.locked = ReadColor(g, "locked", m.gridColors.locked);
        m.gridColors.occupied = ReadColor(g, "occupied", m.gridColors.occupied);
        m.gridColors.def = ReadColor(g, "default", m.gridColors.def);
        m.gridColors.mergeable = ReadColor(g, "mergeable", m.gridColors.mergeable);
        m.gridColors.assume = ReadColor(g, "assume", m.gridColors.assume);
    }
    return m;
}

}  // namespace game
