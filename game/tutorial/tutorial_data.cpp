/*
 * Turns the mission tutorial's JSON into plain data and refuses a script the player could not
 * complete. LoadMissionTutorial opens the data and passes its root to ParseMissionTutorial, which
 * reads the steps one by one, checks them against each other and then reads the optional parts.
 * The context supplies the building catalogue, the cell locks, the button names and the coins;
 * where one of the first three is absent, the checks that need it are loosened or left out. A
 * problem is reported through Fail on the JSON node concerned, which ends the parse, so later code
 * can rely on what was checked before.
 */
#include "game/tutorial/tutorial_data.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "game/content/content_reader.h"

namespace game {

namespace {

// Limits both the length of a forced roll and the shop slots a step may pick from.
constexpr int kRollSlots = 3;

// With a catalogue, only its own type names count, so a built-in name it lacks is refused. The
// built-in names are tried only when there is no catalogue.
BuildingType ReadBuildingType(const engine::JsonReader& node,
                              const MissionTutorialContext& context) {
    const std::string name = node.As<std::string>();
    if (context.buildings)
        if (auto type = context.buildings->types().Find(name)) return *type;
    if (!context.buildings)
        if (auto type = BuildingTypeFromString(name)) return *type;
    // Reached only for an unknown name; the list serves the error message.
    std::vector<std::string_view> known;
    if (context.buildings)
        for (const std::string& n : context.buildings->types().names())
            known.push_back(n);
    else
        known = {"Sworder", "Archer"};
    // Fail does not come back, which is why no return follows.
    node.Fail(engine::UnknownNameProblem("building type", name, known));
}

TutorialCardRefData ParseCardRef(const engine::JsonReader& r,
                                 const MissionTutorialContext& context) {
    r.RejectUnknown({"dontSpawnCard", "buildingType"});
    TutorialCardRefData c;
    c.dontSpawnCard = r.Optional("dontSpawnCard", false);
    // A slot is either empty or has a building. Giving both is refused rather than ignoring one,
    // and an empty slot keeps the default type, which has no meaning there.
    if (c.dontSpawnCard) {
        if (r.Has("buildingType")) r.Fail("buildingType", "an empty slot (dontSpawnCard) has none");
    } else {
        c.buildingType = ReadBuildingType(r.Get("buildingType"), context);
    }
    return c;
}

std::vector<TutorialCardRefData> ParseCards(const engine::JsonReader& r, std::string_view field,
                                            const MissionTutorialContext& context) {
    std::vector<TutorialCardRefData> out;
    // A missing field and an empty array give the same result, a step without a forced roll, and
    // CheckRollOrder treats them alike.
    if (!r.Has(field)) return out;
    const engine::JsonReader list = r.Array(field);
    if (list.Size() > static_cast<size_t>(kRollSlots))
        list.Fail(fmt::format("has {} entries; a shop roll has at most {} slots", list.Size(),
                              kRollSlots));
    for (size_t i = 0; i < list.Size(); ++i)
        out.push_back(ParseCardRef(list.At(i), context));
    return out;
}

// Reads a cell number for a pick or a drop and makes sure the cell can be used from the start.
int CellIndex(const engine::JsonReader& r, std::string_view field,
              const MissionTutorialContext& context) {
    const int cells = static_cast<int>(context.playerLocks.size());
    // No locks in the context means the size of the board is not known, so just a general upper
    // bound applies and the lock test is left out. With 15 locks the valid cells are 0 to 14.
    if (cells == 0) return r.RequireRange(field, 0, bounds::kCount);
    const int cell = r.RequireRange(field, 0, cells - 1);
    // A step that drops onto (or takes from) a locked cell can never be done.
    if (const int lock = context.playerLocks[static_cast<size_t>(cell)]; lock > 0)
        r.Fail(field, fmt::format("cell {} is locked at the start (lock {})", cell, lock));
    return cell;
}

TutorialPickData ParsePick(const engine::JsonReader& r, const MissionTutorialContext& context) {
    r.RejectUnknown({"shopSlot", "tray", "cell"});
    // Each Has counts as 0 or 1, so an object with shopSlot and cell gives 2 and an empty one
    // gives 0; both are refused.
    const int given = r.Has("shopSlot") + r.Has("tray") + r.Has("cell");
    if (given != 1) r.Fail("names one of shopSlot, tray or cell");
    TutorialPickData p;
    if (r.Has("shopSlot")) {
        p.kind = TutorialPickData::Kind::ShopSlot;
        // The slot must exist in the shop and in a roll. With 5 option slots the range is 0 to 2,
        // with 2 it is 0 to 1, and with 0 the count is raised to 1 so that slot 0 stays valid.
        const int slots = std::max(context.optionSlots, 1);
        p.index = r.RequireRange("shopSlot", 0, std::min(slots, kRollSlots) - 1);
    } else if (r.Has("cell")) {
        p.kind = TutorialPickData::Kind::Cell;
        p.index = CellIndex(r, "cell", context);
    } else {
        p.kind = TutorialPickData::Kind::Tray;
        p.trayBuilding = r.Require<std::string>("tray");
        // Without a catalogue the name is kept unchecked.
        if (context.buildings) {
            const BuildingData* def = context.buildings->FindDefinition(p.trayBuilding);
            // The tray sells player buildings with a price above 0, so another team's building or
            // a free one is refused like an unknown id. The loop below applies the same condition,
            // so the message lists exactly the names that would pass.
            if (!def || def->team != CharacterTeam::Player || def->buildingCost <= 0) {
                std::vector<std::string> priced;
                for (const BuildingData* d : context.buildings->Definitions())
                    if (d->team == CharacterTeam::Player && d->buildingCost > 0)
                        priced.push_back(d->id);
                // The views point into priced, which has to stay alive and unchanged until the
                // message is built.
                std::vector<std::string_view> names(priced.begin(), priced.end());
                r.Fail("tray", fmt::format("\"{}\" has no tray button (the tray sells the priced "
                                           "player buildings: {})",
                                           p.trayBuilding, engine::JoinNames(names)));
            }
        }
    }
    return p;
}

// The index is the step's place in the chain, with null entries counted, and not something the
// JSON can set.
SwipeStepData ParseStep(const engine::JsonReader& r, int index,
                        const MissionTutorialContext& context) {
    r.RejectUnknown({"name", "pick", "drop", "hint", "shopOverrideCards", "allowMerge",
                     "mergeGuide", "cardWaitSeconds"});
    SwipeStepData s;
    s.index = index;
    s.name = r.Optional<std::string>("name", "");
    s.pick = ParsePick(r.Object("pick"), context);
    const engine::JsonReader drop = r.Object("drop");
    drop.RejectUnknown({"cell", "fallback"});
    s.dropCell = CellIndex(drop, "cell", context);
    s.dropFallback = drop.Optional("fallback", true);
    // Only a cell pick can clash with the drop. For a shop pick the index is a slot number, so
    // slot 2 and cell 2 are different places.
    if (s.pick.kind == TutorialPickData::Kind::Cell && s.pick.index == s.dropCell)
        drop.Fail("cell", fmt::format("is the pick cell too (cell {})", s.dropCell));
    s.hint = r.Optional<std::string>("hint", "");
    s.shopOverrideCards = ParseCards(r, "shopOverrideCards", context);
    s.allowMerge = r.Optional("allowMerge", true);
    s.mergeGuide = r.Optional("mergeGuide", false);
    // The default comes from the struct itself, so it is written in one place.
    s.cardWaitSeconds =
        r.OptionalRange("cardWaitSeconds", s.cardWaitSeconds, 0.0f, bounds::kSeconds);
    return s;
}

// The card a shop step hands the player must stand on its slot: the step's own forced roll
// fills the slot with a building the starting coins pay for, after the earlier shop steps.
void CheckShopPicks(const engine::JsonReader& stepsNode, const MissionTutorialData& data,
                    const MissionTutorialContext& context) {
    // Coins used by the shop steps so far. With 10 starting coins and cards costing 6 and 5, the
    // first step passes and leaves 4; the second fails because 6 + 5 is more than 10. A card that
    // costs exactly what is left passes.
    int spent = 0;
    for (size_t i = 0; i < data.steps.size(); ++i) {
        if (!data.steps[i]) continue;
        const SwipeStepData& s = *data.steps[i];
        if (s.pick.kind != TutorialPickData::Kind::ShopSlot) continue;
        // Position i is the same in the data and in the JSON, because null entries have their
        // place in data.steps too. This lets the error point at the right step.
        const engine::JsonReader pick = stepsNode.At(i).Object("pick");
        const int slot = s.pick.index;
        // Slots count from 0, so a roll of two cards fills slots 0 and 1 and a pick of slot 2
        // fails.
        if (slot >= static_cast<int>(s.shopOverrideCards.size()))
            pick.Fail("shopSlot", fmt::format("slot {} is not filled by the step's forced roll "
                                              "(shopOverrideCards has {} entries)",
                                              slot, s.shopOverrideCards.size()));
        const TutorialCardRefData& card = s.shopOverrideCards[static_cast<size_t>(slot)];
        if (card.dontSpawnCard)
            pick.Fail("shopSlot", fmt::format("slot {} of the step's forced roll is empty "
                                              "(dontSpawnCard)",
                                              slot));
        // The slot tests above need no catalogue; the type and the price do.
        if (!context.buildings) continue;
        const BuildingData* def =
            context.buildings->GetBuildingData(card.buildingType, CharacterTeam::Player);
        if (!def)
            pick.Fail("shopSlot",
                      fmt::format("slot {} of the step's forced roll is a {} card, and "
                                  "the catalogue has no player building of that type",
                                  slot, context.buildings->TypeName(card.buildingType)));
        // A negative cost counts as 0, so it cannot add coins for the later steps.
        const int price = std::max(def->buildingCost, 0);
        if (spent + price > context.startingCoins)
            pick.Fail("shopSlot",
                      fmt::format("the card costs {} coins, and the level's {} starting coins "
                                  "leave {} after the earlier steps",
                                  price, context.startingCoins, context.startingCoins - spent));
        spent += price;
    }
}

// The shop hands out the queued rolls one per opening, and every step waits for one opening:
// a step without a roll before a step with one would shift every later roll by one.
void CheckRollOrder(const engine::JsonReader& stepsNode, const MissionTutorialData& data) {
    // Remembers the first step without a roll, or -1. Steps with roll, none, roll fail at step 1,
    // with step 2 named as the one that has a roll; roll, roll, none is fine, since no later roll
    // can be shifted. Null entries are passed over.
    int withoutRoll = -1;
    for (size_t i = 0; i < data.steps.size(); ++i) {
        if (!data.steps[i]) continue;
        if (data.steps[i]->shopOverrideCards.empty()) {
            if (withoutRoll < 0) withoutRoll = static_cast<int>(i);
        } else if (withoutRoll >= 0) {
            stepsNode.At(static_cast<size_t>(withoutRoll))
                .Fail(fmt::format("has no forced shop roll (shopOverrideCards), but step {} has "
                                  "one: the shop hands out one roll per step, so every step "
                                  "before a step with a roll needs its own",
                                  i));
        }
    }
}

ButtonTutorialData ParseButtonTutorial(const engine::JsonReader& r,
                                       const MissionTutorialContext& context) {
    r.RejectUnknown({"after", "index", "name", "buttons", "worldPos", "hint"});
    ButtonTutorialData b;
    b.after = r.RequireRange("after", 0, kMaxSwipeSteps - 1);
    // Without an index of its own the tutorial takes the number of the step it follows, so one
    // with after 2 keeps its progress under "Steps2".
    b.index = r.OptionalRange("index", b.after, 0, bounds::kCount);
    b.name = r.Optional<std::string>("name", "");
    b.worldPos = r.Optional("worldPos", false);
    b.hint = r.Optional<std::string>("hint", "");
    const engine::JsonReader list = r.Array("buttons");
    // The list must exist and have an entry, as a button tutorial without a button has nothing to
    // point at.
    if (list.Size() == 0) list.Fail("must name at least one button");
    std::vector<std::string_view> known(context.buttonNames.begin(), context.buttonNames.end());
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list.At(i).As<std::string>();
        // An empty list of known buttons means the names are not available here, and each name is
        // then taken as written.
        if (!known.empty() && std::find(known.begin(), known.end(), name) == known.end())
            list.At(i).Fail(engine::UnknownNameProblem("button", name, known));
        b.buttons.push_back(name);
    }
    return b;
}

// Each absent field keeps the default of MergeGuideData. The arc height may be negative as well as
// positive, and the curve needs a resolution of at least 1.
MergeGuideData ParseMergeGuide(const engine::JsonReader& r) {
    r.RejectUnknown(
        {"curveResolution", "arcHeight", "horizontalExpand", "verticalExpand", "overallExpand"});
    MergeGuideData g;
    g.curveResolution = r.OptionalRange("curveResolution", g.curveResolution, 1, bounds::kCount);
    g.arcHeight = r.OptionalRange("arcHeight", g.arcHeight, -bounds::kDistance, bounds::kDistance);
    g.horizontalExpand =
        r.OptionalRange("horizontalExpand", g.horizontalExpand, 0.0f, bounds::kFactor);
    g.verticalExpand = r.OptionalRange("verticalExpand", g.verticalExpand, 0.0f, bounds::kFactor);
    // The two factors above may be 0, but this one has to be greater than 0.
    g.overallExpand = r.OptionalAbove("overallExpand", g.overallExpand, 0.0f, bounds::kFactor);
    return g;
}

}  // namespace

MissionTutorialData ParseMissionTutorial(const engine::JsonReader& r,
                                         const MissionTutorialContext& context) {
    // A misspelled key is an error here; otherwise the setting would quietly keep its default.
    r.RejectUnknown({"steps", "buttonTutorials", "forcedGearDefinitions", "legacyShopOverrideRolls",
                     "mergeGuide", "startDelay", "uiReadyDelay", "uiReadyTimeout",
                     "panelScaleTolerance", "onboardingHint"});
    MissionTutorialData d;
    const engine::JsonReader steps = r.Array("steps");
    if (steps.Size() == 0 || steps.Size() > static_cast<size_t>(kMaxSwipeSteps))
        steps.Fail(fmt::format("has {} entries; the chain has 1 to {} steps", steps.Size(),
                               kMaxSwipeSteps));
    bool any = false;
    for (size_t i = 0; i < steps.Size(); ++i) {
        const engine::JsonReader step = steps.At(i);
        if (step.Json().is_null()) {
            // The empty entry keeps the later steps at their own numbers. For a null followed by a
            // step, steps[0] is empty and the step has index 1.
            d.steps.emplace_back();  // no step at this place of the chain
            continue;
        }
        d.steps.emplace_back(ParseStep(step, static_cast<int>(i), context));
        any = true;
    }
    // A list of nothing but nulls passes the size test above, so it has to be caught separately.
    if (!any) steps.Fail("has no step (every entry is null)");
    // Both checks compare steps with each other, so they wait until the whole chain is read.
    CheckRollOrder(steps, d);
    CheckShopPicks(steps, d, context);

    if (r.Has("buttonTutorials")) {
        const engine::JsonReader list = r.Array("buttonTutorials");
        // Two separate rules: one tutorial per step, and one progress key per tutorial. They can
        // clash apart from each other: a tutorial after step 0 without an index uses key 0, so one
        // after step 1 with index 0 fails on the key alone.
        std::set<int> after, keys;
        for (size_t i = 0; i < list.Size(); ++i) {
            ButtonTutorialData b = ParseButtonTutorial(list.At(i), context);
            if (!after.insert(b.after).second)
                list.At(i).Fail("after",
                                fmt::format("step {} already has a button tutorial", b.after));
            if (!keys.insert(b.index).second)
                list.At(i).Fail("index", fmt::format("another button tutorial stores its progress "
                                                     "under \"Steps{}\"",
                                                     b.index));
            d.buttonTutorials.push_back(std::move(b));
        }
    }
    if (r.Has("forcedGearDefinitions")) {
        const engine::JsonReader list = r.Array("forcedGearDefinitions");
        for (size_t i = 0; i < list.Size(); ++i)
            d.forcedGearDefinitions.push_back(ReadBuildingType(list.At(i), context));
    }
    if (r.Has("legacyShopOverrideRolls")) {
        const engine::JsonReader list = r.Array("legacyShopOverrideRolls");
        // These rolls have the same limit of three slots as a step's own roll, but the order and
        // price checks above do not look at them.
        for (size_t i = 0; i < list.Size(); ++i) {
            const engine::JsonReader roll = list.At(i);
            roll.RejectUnknown({"name", "cards"});
            TutorialShopRollData t;
            t.name = roll.Optional<std::string>("name", "");
            t.cards = ParseCards(roll, "cards", context);
            d.legacyShopOverrideRolls.push_back(std::move(t));
        }
    }
    if (r.Has("mergeGuide")) d.mergeGuide = ParseMergeGuide(r.Object("mergeGuide"));
    // For these timings and the tolerance, the value already in d is the default, so a missing
    // field leaves it unchanged. The tolerance may not exceed 1.
    d.startDelay = r.OptionalRange("startDelay", d.startDelay, 0.0f, bounds::kSeconds);
    d.uiReadyDelay = r.OptionalRange("uiReadyDelay", d.uiReadyDelay, 0.0f, bounds::kSeconds);
    d.uiReadyTimeout = r.OptionalRange("uiReadyTimeout", d.uiReadyTimeout, 0.0f, bounds::kSeconds);
    d.panelScaleTolerance =
        r.OptionalRange("panelScaleTolerance", d.panelScaleTolerance, 0.0f, 1.0f);
    d.onboardingHint = r.Optional<std::string>("onboardingHint", "");
    return d;
}

engine::DataResult<std::optional<MissionTutorialData>> LoadMissionTutorial(
    const engine::DataDir& dir, const MissionTutorialContext& context) {
    using Result = engine::DataResult<std::optional<MissionTutorialData>>;
    // Having no tutorial is a normal case and gives a success with an empty optional. Callers must
    // therefore tell three results apart: failed, loaded without a tutorial, and loaded with one.
    if (!dir.Exists(kMissionTutorialPath)) return std::optional<MissionTutorialData>{};
    auto loaded = dir.Load(kMissionTutorialPath, [&](const engine::JsonReader& r) {
        return ParseMissionTutorial(r, context);
    });
    // The error is passed on as it came, wrapped in this function's own result type.
    if (!loaded) return Result::Fail(loaded.Error());
    return std::optional<MissionTutorialData>(std::move(*loaded));
}

}  // namespace game
