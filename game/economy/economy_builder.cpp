/*
 * Creates the HUD and world objects of the match economy in code and connects them to each other.
 * BuildMatchEconomy runs the tray, shop and enemy builders in turn, then hands them the inputs
 * they share: game data, camera, drag manager and building tables. The returned structs hold plain
 * pointers for the caller. The callbacks that stay behind on buttons, tints, the tray and the sell
 * zone capture engine::Ref handles instead and look the object up at each call, because they can
 * run long after these functions have returned.
 */
#include "game/economy/economy_builder.h"

#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/board/board_builder.h"
#include "game/board/building_data_handler.h"
#include "game/board/card_sell_zone.h"
#include "game/board/drag_manager.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/content/content_reader.h"
#include "game/core/coins_manager.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/price_tint.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"

namespace game {

namespace {

// Slot labels are authored on a 100-unit square laid over the slot.
constexpr float kSlotUnits = 100.0f;
// Above the seated card (10) and its hammer (20).
constexpr int kSlotLabelOrder = 25;

engine::RectTransform* UiObject(const std::string& name, engine::Transform& parent,
                                glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                                glm::vec2 size) {
    return engine::CreateUiRect(name, parent, anchor, pivot, position, size);
}

engine::RectTransform* Stretched(const std::string& name, engine::Transform& parent,
                                 glm::vec4 margins = glm::vec4(0.0f)) {
    return engine::CreateStretchedUiRect(name, parent, margins);
}

// Pictures ignore the pointer unless `hit` is set, so an icon laid over a button does not take the
// press meant for the button's background. Aspect is kept by default; backgrounds that must fill
// their rectangle turn it off after the call.
engine::Image* AddImage(engine::RectTransform& r, const std::string& sprite, bool hit = false) {
    auto* img = r.gameObject().AddComponent<engine::Image>();
    img->sprite = sprite;
    img->raycastTarget = hit;
    img->preserveAspect = true;
    return img;
}

// Wrapping is off, so a long name or price stays on one line. The callers size their rectangles
// for a single line of the given font size.
engine::Text* AddText(engine::RectTransform& r, float fontSize, glm::vec4 color,
                      const std::string& text = {}) {
    auto* t = r.gameObject().AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->outline = true;
    t->wrap = false;
    t->text = text;
    return t;
}

// The anchor doubles as the pivot, so `position` places the same point of the button as of the
// parent. With the default layout the reroll button, 300 wide at x -170, covers -320 to -20 from
// the centre, and the fight button at 170 covers 20 to 320, which leaves a gap of 40 between them.
engine::Button* ShopButton(const std::string& name, engine::Transform& hud, glm::vec2 anchor,
                           glm::vec2 position, const EconomyLayout& layout,
                           const std::string& sprite) {
    engine::RectTransform* r = UiObject(name, hud, anchor, anchor, position, layout.shopButtonSize);
    engine::Image* bg = AddImage(*r, sprite, true);
    bg->preserveAspect = false;
    r->gameObject().AddComponent<GearPurchaseButton>();
    return r->gameObject().AddComponent<engine::Button>();
}

// The root is scaled so that 100 canvas units span the cell's width, given a slot whose own scale
// is one. A cell of 2 by 3 world units gets a scale of 0.02 and a canvas of 100 by 150 units. The
// width must not be zero, since the height is found by dividing by it.
UIGearOption* BuildSlotLabels(GridHolder& slot, glm::vec2 cellSize, const EconomyLayout& layout) {
    engine::GameObject* root = engine::CreateObject("OptionLabels", &slot.transform());
    root->transform().localScale = glm::vec3(cellSize.x / kSlotUnits);
    auto* rect = root->AddComponent<engine::RectTransform>();
    // World mode from the start: a canvas that wakes as a screen canvas takes the reference
    // resolution as its size, which puts every label anchored to its edges off the slot.
    auto* canvas = root->AddComponent<engine::Canvas>(engine::CanvasRenderMode::WorldSpace);
    canvas->sortingOrder = kSlotLabelOrder;
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {kSlotUnits, kSlotUnits * cellSize.y / cellSize.x};
    rect->SetAnchoredPosition({0.0f, 0.0f});

    // Under the slot: the troop's name, then its price on a dark pill.
    const float nameHeight = layout.slotLabelFontSize * 1.3f;
    engine::RectTransform* name =
        UiObject("Name", root->transform(), {0.5f, 0.0f}, {0.5f, 1.0f},
                 {0.0f, -layout.slotLabelGap}, {kSlotUnits * 1.3f, nameHeight});
    engine::Text* nameText = AddText(*name, layout.slotLabelFontSize, layout.textColor);

    const float priceHeight = layout.slotPriceFontSize * 1.3f;
    engine::RectTransform* frame = UiObject(
        "PriceFrame", root->transform(), {0.5f, 0.0f}, {0.5f, 1.0f},
        {0.0f, -layout.slotLabelGap * 2.0f - nameHeight}, {priceHeight * 3.0f, priceHeight});
    engine::Image* frameBg = frame->gameObject().AddComponent<engine::Image>();
    frameBg->color = {0.1f, 0.07f, 0.05f, 0.7f};
    frameBg->raycastTarget = false;
    engine::RectTransform* coin =
        UiObject("Coin", frame->transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {priceHeight * 0.2f, 0.0f},
                 {priceHeight * 0.85f, priceHeight * 0.85f});
    AddImage(*coin, "coin");
    // The coin starts at 0.2 of the pill's height and is 0.85 of it wide, so it ends at 1.05,
    // which is the left margin of the price. Change one of these factors and the others have to
    // follow, or the number runs into the coin.
    engine::RectTransform* price = Stretched("Price", frame->transform(),
                                             {priceHeight * 1.05f, 0.0f, priceHeight * 0.2f, 0.0f});
    engine::Text* priceText = AddText(*price, layout.slotPriceFontSize, {1.0f, 0.86f, 0.3f, 1.0f});

    auto* option = root->AddComponent<UIGearOption>();
    auto* tint = root->AddComponent<PriceTint>();
    tint->label = priceText;
    {
        engine::Ref<UIGearOption> ref(option);
        // Answers yes while the option or the coins manager is missing, so a price is reported as
        // too high only when there is a real balance to compare it with. The price is read at each
        // call, so a new offer in the slot needs no new callback.
        tint->affordable = [ref] {
            const UIGearOption* o = ref.Get();
            const CoinsManager* coins = CoinsManager::Instance();
            return !o || !coins || coins->coins >= static_cast<float>(o->price());
        };
    }
    option->spawnPoint = &slot.transform();
    option->cardHolder = &slot;
    option->priceHolder = &frame->gameObject();
    option->priceText = priceText;
    option->nameText = nameText;
    option->SetPriceText("");
    return option;
}

// Builds the button's parts and fills in the links between them, with `x` measured from the
// parent's centre. The ground area, drag manager and camera are left for the callers: BuildTray's
// `make` sets the first two and BuildMatchEconomy the camera.
BuildingInteractable* BuildTrayButton(int index, engine::Transform& parent, float x,
                                      const EconomyLayout& layout) {
    engine::RectTransform* r =
        UiObject("TrayButton_" + std::to_string(index), parent, {0.5f, 0.0f}, {0.5f, 0.0f},
                 {x, layout.trayBottom}, layout.trayButtonSize);
    auto* group = r->gameObject().AddComponent<engine::CanvasGroup>();
    engine::Image* bg = AddImage(*r, "tray_button", true);
    bg->preserveAspect = false;

    // The icon keeps clear of the cost strip under it. On the default button of 160 by 168 it is
    // 132 by 108 and starts 50 above the bottom, while the strip runs from 6 to 48.
    engine::RectTransform* iconRect =
        Stretched("Icon", r->transform(), {14.0f, 50.0f, 14.0f, 10.0f});
    engine::Image* icon = AddImage(*iconRect, "");

    engine::RectTransform* cost = UiObject("Cost", r->transform(), {0.5f, 0.0f}, {0.5f, 0.0f},
                                           {0.0f, 6.0f}, {layout.trayButtonSize.x - 20.0f, 42.0f});
    engine::RectTransform* pointIcon = UiObject("BuildPoint", cost->transform(), {0.0f, 0.5f},
                                                {0.0f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f});
    AddImage(*pointIcon, "build_point");
    engine::RectTransform* costLabel = Stretched("CostText", cost->transform(), {48.0f, 0, 0, 0});
    engine::Text* costText = AddText(*costLabel, layout.trayFontSize, layout.textColor, "0");

    auto* button = r->gameObject().AddComponent<BuildingInteractable>();
    auto* tint = r->gameObject().AddComponent<PriceTint>();
    tint->label = costText;
    {
        engine::Ref<BuildingInteractable> ref(button);
        // A button that is gone also yields a null tray, so `b->Cost` is reached only when `b`
        // exists. A button without a tray counts as affordable. Cost and points are both read
        // afresh at each call.
        tint->affordable = [ref] {
            const BuildingInteractable* b = ref.Get();
            const BuildingLoader* tray = b ? b->troopLoader.Get() : nullptr;
            return !tray || tray->MeatCount >= b->Cost;
        };
    }
    button->canvasGroup = group;
    button->rectTransform = r;
    button->ThisImage = bg;
    button->Icon = icon;
    button->CostText = costText;
    return button;
}

}  // namespace

// Starts from the struct's defaults and passes each member's current value as the fallback for its
// own read, so the defaults live in one place, the header. A new member has to be added both to
// kKnown and to the reads: without the first its name is rejected, without the second it has no
// effect.
EconomyLayout EconomyLayout::Parse(const engine::JsonReader& r) {
    static constexpr std::string_view kKnown[] = {
        "shopButtonSize",    "rerollButtonPosition", "fightButtonPosition", "shopButtonFontSize",
        "slotLabelFontSize", "slotPriceFontSize",    "slotLabelGap",        "trayButtonCount",
        "trayButtonSize",    "traySpacing",          "trayBottom",          "groundAreaBottom",
        "trayFontSize",      "buildPointsPosition",  "buildPointsSize",     "buildPointsFontSize",
        "textColor",         "buildPointsColor",     "waveTextPosition",    "waveTextSize",
        "waveTextFontSize",  "enemyActionDelay"};
    r.RejectUnknown(kKnown);
    EconomyLayout l;
    l.shopButtonSize = r.Optional("shopButtonSize", l.shopButtonSize);
    l.rerollButtonPosition = r.Optional("rerollButtonPosition", l.rerollButtonPosition);
    l.fightButtonPosition = r.Optional("fightButtonPosition", l.fightButtonPosition);
    l.shopButtonFontSize =
        r.OptionalRange("shopButtonFontSize", l.shopButtonFontSize, 1.0f, 500.0f);
    l.slotLabelFontSize = r.OptionalRange("slotLabelFontSize", l.slotLabelFontSize, 1.0f, 500.0f);
    l.slotPriceFontSize = r.OptionalRange("slotPriceFontSize", l.slotPriceFontSize, 1.0f, 500.0f);
    l.slotLabelGap = r.OptionalRange("slotLabelGap", l.slotLabelGap, 0.0f, 500.0f);
    l.trayButtonCount = r.OptionalRange("trayButtonCount", l.trayButtonCount, 0, 32);
    l.trayButtonSize = r.Optional("trayButtonSize", l.trayButtonSize);
    l.traySpacing = r.OptionalRange("traySpacing", l.traySpacing, 0.0f, 10000.0f);
    l.trayBottom = r.Optional("trayBottom", l.trayBottom);
    // The limit is the height of the reference screen: at 1920 the area above the line has shrunk
    // to nothing there.
    l.groundAreaBottom = r.OptionalRange("groundAreaBottom", l.groundAreaBottom, 0.0f, 1920.0f);
    l.trayFontSize = r.OptionalRange("trayFontSize", l.trayFontSize, 1.0f, 500.0f);
    l.buildPointsPosition = r.Optional("buildPointsPosition", l.buildPointsPosition);
    l.buildPointsSize = r.Optional("buildPointsSize", l.buildPointsSize);
    l.buildPointsFontSize =
        r.OptionalRange("buildPointsFontSize", l.buildPointsFontSize, 1.0f, 500.0f);
    l.textColor = ReadColor(r, "textColor", l.textColor);
    l.buildPointsColor = ReadColor(r, "buildPointsColor", l.buildPointsColor);
    l.waveTextPosition = r.Optional("waveTextPosition", l.waveTextPosition);
    l.waveTextSize = r.Optional("waveTextSize", l.waveTextSize);
    l.waveTextFontSize = r.OptionalRange("waveTextFontSize", l.waveTextFontSize, 1.0f, 500.0f);
    l.enemyActionDelay = r.OptionalRange("enemyActionDelay", l.enemyActionDelay, 0.0f, 60.0f);
    // Sizes are pairs, so they are checked here by hand instead of through OptionalRange. Both
    // parts must be above zero: {300, 0} fails. Positions are not in this list because negative
    // offsets are normal for them, as in the reroll button's default x of -170.
    for (const char* f : {"shopButtonSize", "trayButtonSize", "buildPointsSize", "waveTextSize"})
        if (r.Has(f)) {
            const glm::vec2 v = r.Require<glm::vec2>(f);
            if (v.x <= 0 || v.y <= 0) r.Fail(f, "must be positive");
        }
    // Canvas units of the 1080 x 1920 reference: within a few screens of it.
    for (const char* f :
         {"shopButtonSize", "rerollButtonPosition", "fightButtonPosition", "trayButtonSize",
          "buildPointsPosition", "buildPointsSize", "waveTextPosition", "waveTextSize"})
        if (r.Has(f)) {
            const glm::vec2 v = r.Require<glm::vec2>(f);
            if (std::fabs(v.x) > 10000.0f || std::fabs(v.y) > 10000.0f)
                r.Fail(f, "each part must be within -10000..10000 canvas units");
        }
    // Checked without asking whether the member was given, as the default of 12 passes anyway.
    // Negative values are allowed and push the row below the screen's edge.
    if (std::fabs(l.trayBottom) > 10000.0f)
        r.Fail("trayBottom", "must be within -10000..10000 canvas units");
    return l;
}

// Fills `options` and the shop's own optionList in the same order. Null slots are skipped, so when
// there are any, an index into `options` is not an index into `optionSlots`.
ShopObjects BuildShop(engine::Scene& scene, engine::Transform& hud,
                      const std::vector<GridHolder*>& optionSlots, glm::vec2 cellSize,
                      const EconomyLayout& layout) {
    ShopObjects out;
    out.selector = scene.CreateObject("GearSelectorManager")->AddComponent<GearSelectorManager>();

    // The panel covers the whole HUD, so offsets inside it match offsets on the HUD itself. That
    // lets the reroll button here and the fight button outside it share one row.
    engine::RectTransform* panel = Stretched("Shop", hud);
    out.shop = panel->gameObject().AddComponent<UIGearPurchase>();
    for (GridHolder* slot : optionSlots) {
        if (!slot) continue;
        UIGearOption* option = BuildSlotLabels(*slot, cellSize, layout);
        out.options.push_back(option);
        out.shop->optionList.emplace_back(option);
    }

    out.rerollButton = ShopButton("RerollButton", panel->transform(), {0.5f, 0.0f},
                                  layout.rerollButtonPosition, layout, "ui_button_blue");
    engine::Transform& reroll = out.rerollButton->transform();
    // The icon is a square with 12 units of room above, below and to its left. At the default
    // height of 130 it is 106 wide and ends at 118; the price area starts at 124. Inside that area
    // the coin is as wide as the font size, 52, and the number starts 4 units after it.
    const float side = layout.shopButtonSize.y - 24.0f;
    engine::RectTransform* icon =
        UiObject("Icon", reroll, {0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {side, side});
    AddImage(*icon, "reroll");
    engine::RectTransform* price = Stretched("Price", reroll, {side + 18.0f, 0.0f, 10.0f, 0.0f});
    const float coinSide = layout.shopButtonFontSize;
    engine::RectTransform* coin = UiObject("Coin", price->transform(), {0.0f, 0.5f}, {0.0f, 0.5f},
                                           {0.0f, 0.0f}, {coinSide, coinSide});
    AddImage(*coin, "coin");
    engine::RectTransform* priceLabel =
        Stretched("RerollPrice", price->transform(), {coinSide + 4.0f, 0, 0, 0});
    out.rerollPriceText = AddText(*priceLabel, layout.shopButtonFontSize, layout.textColor);
    {
        engine::Ref<UIGearPurchase> shop(out.shop);
        out.rerollButton->onClick.AddListener([shop] {
            if (shop) shop->ReRoll();
        });
    }
    out.shop->RerollButton = out.rerollButton;
    out.shop->RerollPriceText = out.rerollPriceText;
    {
        auto* tint = out.rerollButton->gameObject().AddComponent<PriceTint>();
        tint->label = out.rerollPriceText;
        engine::Ref<UIGearPurchase> shop(out.shop);
        // Reads RerollPrice at each call, so a price that changes during the match is compared at
        // its current value. As with the slot prices, a missing shop or coins manager counts as
        // affordable.
        tint->affordable = [shop] {
            const UIGearPurchase* s = shop.Get();
            const CoinsManager* coins = CoinsManager::Instance();
            return !s || !coins || coins->coins >= static_cast<float>(s->RerollPrice);
        };
    }

    // Outside the shop panel: it shows and hides with the phase on its own.
    out.fightButton = ShopButton("FightButton", hud, {0.5f, 0.0f}, layout.fightButtonPosition,
                                 layout, "ui_button_green");
    engine::RectTransform* label = Stretched("Label", out.fightButton->transform());
    AddText(*label, layout.shopButtonFontSize, layout.textColor, "FIGHT");
    // Starts inactive. The shop gets a pointer to the button below, so the object can be reached
    // and switched on without a search by name.
    out.fightButton->gameObject().SetActive(false);
    out.shop->fightButton = out.fightButton;
    return out;
}

// Works without tables: it then makes one button, unless the layout asks for more. The tray's game
// data and the buttons' camera are not set here; a caller that does not go through
// BuildMatchEconomy has to supply them.
TrayObjects BuildTray(engine::Scene& /*scene*/, engine::Transform& hud, BuildingDataHandler* tables,
                      DragManager* dragManager, const EconomyLayout& layout) {
    TrayObjects out;
    // A bare rectangle with no graphic on it: it draws nothing and only marks where the area lies.
    engine::RectTransform* ground =
        Stretched("GroundArea", hud, {0, layout.groundAreaBottom, 0, 0});
    out.groundArea = ground;

    engine::RectTransform* trayRect = Stretched("Tray", hud);
    // Turns the stretched rectangle into a strip along the bottom edge. The anchors span the full
    // width, so a width delta of 0 means as wide as the HUD. The height is the button plus the
    // bottom gap twice: 168 + 24 = 192 by default, which leaves 12 units above the buttons as well
    // as below.
    trayRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    trayRect->pivot = {0.5f, 0.0f};
    trayRect->sizeDelta = {0.0f, layout.trayButtonSize.y + layout.trayBottom * 2.0f};
    trayRect->SetAnchoredPosition({0.0f, 0.0f});
    // BuildMatchEconomy fetches this group again to have the sell zone hide the tray, so it must
    // stay on the same object as the loader.
    trayRect->gameObject().AddComponent<engine::CanvasGroup>();
    auto* tray = trayRect->gameObject().AddComponent<BuildingLoader>();
    tray->buildingDataHandler = tables;
    tray->cardsParent = trayRect;
    out.tray = tray;

    // One button per priced player building of the data (or the layout's count, when given);
    // the tray makes more if the tables later hold more.
    int n = layout.trayButtonCount;
    if (n <= 0) {
        n = 0;
        if (const BuildingsDataAll* catalogue = tables ? tables->catalogue : nullptr)
            for (const BuildingTeamData& row : catalogue->buildings)
                n += row.playerBuilding && row.playerBuilding->buildingCost > 0 ? 1 : 0;
        // At least one button is needed even when the data has no priced building: the growth
        // callback below takes `out.buttons.front()`, and that is undefined on an empty vector.
        n = std::max(1, n);
    }
    engine::Ref<engine::RectTransform> parentRef(trayRect);
    engine::Ref<engine::RectTransform> groundRef(ground);
    engine::Ref<DragManager> dragRef(dragManager);
    // Kept by the tray in makeButton after this function has returned. The layout is therefore
    // captured by value, since the caller's may be a temporary, as the default argument is.
    // Returns null once the tray's rectangle is gone.
    auto make = [parentRef, groundRef, dragRef, layout](int i, float x) -> BuildingInteractable* {
        engine::RectTransform* parent = parentRef.Get();
        if (!parent) return nullptr;
        BuildingInteractable* b = BuildTrayButton(i, parent->transform(), x, layout);
        b->groundArea = groundRef.Get();
        b->dragManager = dragRef.Get();
        return b;
    };
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 0. With a spacing of 172, three buttons land at -172, 0 and 172,
        // and four at -258, -86, 86 and 258.
        const float x = layout.traySpacing * (static_cast<float>(i) - (n - 1) / 2.0f);
        BuildingInteractable* b = make(i, x);
        out.buttons.push_back(b);
        tray->pooledCardObjects.emplace_back(&b->gameObject());
    }
    // Placed by the tray's row layout once bound; the camera is the first button's.
    tray->makeButton = [make,
                        first = engine::Ref<BuildingInteractable>(out.buttons.front())](int i) {
        BuildingInteractable* b = make(i, 0.0f);
        // The camera is copied when the extra button is made, not now: BuildMatchEconomy sets the
        // first button's camera only after BuildTray has returned, so a copy taken here would miss
        // it.
        if (b && first) b->camera = first->camera;
        return b;
    };

    // Anchor and pivot are both the top right corner, so the negative offsets in the layout move
    // the counter left and down from there.
    engine::RectTransform* counter = UiObject("BuildPoints", hud, {1.0f, 1.0f}, {1.0f, 1.0f},
                                              layout.buildPointsPosition, layout.buildPointsSize);
    const float iconSize = layout.buildPointsSize.y;
    engine::RectTransform* icon = UiObject("Icon", counter->transform(), {0.0f, 0.5f}, {0.0f, 0.5f},
                                           {0.0f, 0.0f}, {iconSize, iconSize});
    AddImage(*icon, "build_point");
    // The bar and the number share the space to the right of the icon. With the default size of
    // 220 by 100 the icon is 100 wide, both start at 115, and the bar is 105 long. The bar takes
    // the lowest 10 units and the number the rest.
    engine::RectTransform* barRect =
        UiObject("Progress", counter->transform(), {0.0f, 0.0f}, {0.0f, 0.0f},
                 {iconSize * 1.15f, 0.0f}, {layout.buildPointsSize.x - iconSize * 1.15f, 10.0f});
    engine::Image* bar = barRect->gameObject().AddComponent<engine::Image>();
    bar->raycastTarget = false;
    bar->color = layout.buildPointsColor;
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillOrigin = engine::FillOrigin::Left;
    bar->fillAmount = 0.0f;
    engine::RectTransform* textRect =
        Stretched("Count", counter->transform(), {iconSize * 1.15f, 10.0f, 0.0f, 0.0f});
    engine::Text* text =
        AddText(*textRect, layout.buildPointsFontSize, layout.buildPointsColor, "0");
    text->alignment = engine::TextAnchor::MiddleLeft;
    tray->MeatText = text;
    tray->MeatProgressBar = bar;
    out.buildPointsText = text;
    out.buildPointsBar = bar;
    return out;
}

// The fields can be set after AddComponent because the component's first OnEnable returns early
// and the real set-up waits for Start. Game data is added by BuildMatchEconomy; with neither that
// nor a phaseBudget callback, the builder's budget is never initialised.
EnemyAIGridController* BuildEnemyBuilder(engine::Scene& scene, GridParent* enemyGrid,
                                         BuildingDataHandler* tables, const EconomyLayout& layout) {
    auto* ai = scene.CreateObject("EnemyAIGridController")->AddComponent<EnemyAIGridController>();
    ai->assignedEnemyGrid = enemyGrid;
    ai->buildingDataHandler = tables;
    ai->delayBetweenSpawnsSeconds = layout.enemyActionDelay;
    return ai;
}

// Needs a finished board, as it passes on the board's tables, drag manager, option slots and enemy
// grid. Null tables and a missing sell zone are accepted: the selector then gets no catalogue, and
// the refund is not connected.
EconomyObjects BuildMatchEconomy(engine::Scene& scene, engine::Transform& hud,
                                 const BoardObjects& board, glm::vec2 cellSize,
                                 const EconomyLayout& layout, const EconomySceneInputs& inputs) {
    EconomyObjects out;
    out.tray = BuildTray(scene, hud, board.buildingTables, board.dragManager, layout);
    out.tray.tray->gamedata = inputs.gameData;
    // This includes the first button, from which the tray's later buttons copy their camera.
    for (BuildingInteractable* button : out.tray.buttons)
        button->camera = inputs.camera;
    out.shop = BuildShop(scene, hud, board.optionSlots, cellSize, layout);
    out.shop.shop->gamedata = inputs.gameData;
    out.shop.shop->dragManager = board.dragManager;
    if (board.buildingTables) out.shop.selector->buildingsDataAll = board.buildingTables->catalogue;
    out.enemyBuilder = BuildEnemyBuilder(scene, board.enemyGrid, board.buildingTables, layout);
    out.enemyBuilder->gamedata = inputs.gameData;
    if (CardSellZone* zone = board.sellZone) {
        // The zone lies over the tray; a card bought with build points sells for them.
        if (auto* group = out.tray.tray->gameObject().GetComponent<engine::CanvasGroup>())
            zone->hideWhileShown.emplace_back(group);
        engine::Ref<BuildingLoader> tray(out.tray.tray);
        // Selling adds the points straight to the tray. If the tray is already gone when a card is
        // sold, the refund is dropped.
        zone->refundBuildPoints = [tray](int points) {
            if (BuildingLoader* t = tray.Get()) t->InstantAddMeat(points);
        };
    }
    return out;
}

}  // namespace game
