// The weapon catalogue: the per-type fill rule, the shipped data, category names, boosts and
// unlock flags in the save store, and the loader's errors.
#include <gtest/gtest.h>

#include "game/content/weapon_data.h"
#include "game/match/match_fixture.h"

namespace game::testing {
namespace {

// Checks weapon records in three stages: filling stats by type, reading JSON, and keeping unlocks
// and boosts in the save store. The fill test sets a bare record's type, runs AutoFillValues and
// compares it with a FillCase row; the shipped-data test applies the same rule to a copy of a
// loaded record. Loader tests feed small JSON values through Parse and ParseError instead of
// files. WeaponStore tests build a catalogue in memory and look at both its answers and the raw
// keys it leaves in the store.
struct FillCase {
    WeaponType type;
    WeaponTier tier;
    float damage, reload, cooldown;
    int speed, price;
    float extra;
    bool trajectory, rotate;
    BulletEffectType effect;
};

TEST(WeaponFill, SetsTheReferenceStatsPerType) {
    // An expected extra of 9 means the preset survived, as for Arrow; IceBall's 3 and Rocket's 10
    // show the rule replacing it.
    const FillCase cases[] = {
        {WeaponType::Arrow, WeaponTier::Normal, 20, 2, 0.31f, 17, 10, 9, true, false,
         BulletEffectType::None},
        {WeaponType::IceBall, WeaponTier::Mid, 34, 4, 2.3f, 11, 36, 3, true, true,
         BulletEffectType::Freeze},
        {WeaponType::NinjaStar, WeaponTier::Normal, 27, 2, 0.23f, 27, 25, 9, false, true,
         BulletEffectType::Ricochet},
        {WeaponType::Rocket, WeaponTier::Rare, 110, 5, 2.8f, 9, 85, 10, true, false,
         BulletEffectType::Burst},
        {WeaponType::Moltovo, WeaponTier::Mid, 68, 4, 1.8f, 8, 48, 3, true, true,
         BulletEffectType::Molotov},
        {WeaponType::Melee, WeaponTier::Normal, 32, 1, 0, 0, 18, 9, false, false,
         BulletEffectType::None},
        {WeaponType::UZI, WeaponTier::Normal, 10, 2, 0.3f, 10, 10, 9, false, false,
         BulletEffectType::None},
    };
    for (const FillCase& c : cases) {
        WeaponData w;
        w.weaponType = c.type;
        w.ExtraStat = 9;  // kept where the rule gives no value
        // Knockback and attackType start away from the expected 0 and Closest, so the checks below
        // prove that filling resets them and does not merely leave defaults.
        w.Knockback = 4;
        w.attackType = AttackType::Random;
        w.AutoFillValues();
        // The assertions are shared by the rows, so the trace is what tells which weapon type
        // failed.
        SCOPED_TRACE(std::string(ToString(c.type)));
        EXPECT_EQ(w.weaponTier, c.tier);
        EXPECT_FLOAT_EQ(w.damageAmount, c.damage);
        EXPECT_FLOAT_EQ(w.ReloadCount, c.reload);
        EXPECT_FLOAT_EQ(w.cooldownTime, c.cooldown);
        EXPECT_EQ(w.Speeed, c.speed);
        EXPECT_EQ(w.Price, c.price);
        EXPECT_FLOAT_EQ(w.ExtraStat, c.extra);
        EXPECT_EQ(w.trajactory, c.trajectory);
        EXPECT_EQ(w.Rotate, c.rotate);
        EXPECT_EQ(w.effectType, c.effect);
        EXPECT_FLOAT_EQ(w.Knockback, 0);
        EXPECT_EQ(w.attackType, AttackType::Closest);
    }
}

TEST(WeaponCategories, ToStringListsMembersInDeclarationOrder) {
    // No category gives an empty string, not the word "None".
    EXPECT_EQ(CategoryUtils::CategoriesToString(Category::None), "");
    EXPECT_EQ(CategoryUtils::CategoriesToString(Category::Basic), "Basic");
    // The operands are given in reverse on purpose: the text must follow the enum's order, not the
    // order of the expression.
    EXPECT_EQ(CategoryUtils::CategoriesToString(Category::Projectile | Category::AoE),
              "AoE, Projectile");
}

TEST(WeaponSprites, GearClampsBulletRequiresAValidLevel) {
    WeaponData w;
    // With no sprites there is nothing to clamp to, so the answer is an empty name.
    EXPECT_EQ(w.CurrentGearSprite(1), "");
    w.GearSprites = {"g1", "g2"};
    w.BulletSprites = {"b1"};
    EXPECT_EQ(w.CurrentGearSprite(0), "g1");
    // Level 5 with two gear sprites falls back to the last one, while level 0 above falls back to
    // the first.
    EXPECT_EQ(w.CurrentGearSprite(5), "g2");
    EXPECT_EQ(w.currentWeaponSprite(1), "b1");
    // Bullet levels count from 1, so one sprite serves level 1 only; level 2 gives an empty name
    // instead of reusing "b1".
    EXPECT_EQ(w.currentWeaponSprite(2), "");
}

WeaponsDataAll Parse(const nlohmann::json& j) {
    // The name given to the reader is what error messages start with; no file of that name is
    // opened.
    return WeaponsDataAll::Parse(engine::JsonReader(j, "weapons.json"));
}

// Turns the loader's exception into text. An empty result means the JSON was accepted, so a test
// expecting a message then fails; exceptions other than DataError pass through and fail the test
// too.
std::string ParseError(const nlohmann::json& j) {
    try {
        Parse(j);
    } catch (const engine::DataError& e) {
        return e.what();
    }
    return "";
}

// The shipped stats are the fill rule's; effect parameters and effects are tuned in the data.
TEST(WeaponCatalogueData, ShippedRecordsFollowTheFillRule) {
    auto all = WeaponsDataAll::Load(engine::DataDir(FORTMERGE_DATA_DIR));
    // Stops here on a load error, because the lines below dereference the result.
    ASSERT_TRUE(all) << all.Error();
    ASSERT_EQ((*all)->weapons.size(), static_cast<size_t>(kWeaponTypeCount));
    for (size_t i = 0; i < (*all)->weapons.size(); ++i) {
        const auto& w = (*all)->weapons[i];
        ASSERT_TRUE(w);
        // A record's position must equal its type's enum value, the same rule the loader enforces
        // with its "record's index" error.
        EXPECT_EQ(static_cast<size_t>(w->weaponType), i);
        // Refilling a copy leaves the loaded record untouched for comparison; the copy keeps its
        // weaponType, which decides the values filled in.
        WeaponData filled = *w;
        filled.AutoFillValues();
        SCOPED_TRACE(std::string(ToString(w->weaponType)));
        EXPECT_FLOAT_EQ(w->damageAmount, filled.damageAmount);
        EXPECT_FLOAT_EQ(w->cooldownTime, filled.cooldownTime);
        EXPECT_EQ(w->Speeed, filled.Speeed);
        EXPECT_EQ(w->Price, filled.Price);
        EXPECT_EQ(w->weaponTier, filled.weaponTier);
        EXPECT_EQ(w->trajactory, filled.trajactory);
        EXPECT_EQ(w->Rotate, filled.Rotate);
        EXPECT_FALSE(w->currentWeaponSprite(1).empty());
    }
}

TEST(WeaponCatalogueData, LoaderNamesTheFileFieldAndProblem) {
    using nlohmann::json;
    // Arrow fits slot 0, so the error falls on slot 1. "Darts" is answered with the type that slot
    // must hold, not with a list of types.
    EXPECT_EQ(ParseError(json{{"weapons", json::array({json{{"weaponType", "Arrow"}},
                                                       json{{"weaponType", "Darts"}}})}}),
              "weapons.json: weapons[1].weaponType: must be Bullet (the record's index)");
    EXPECT_EQ(ParseError(json{{"weapons", json::array({json{{"effectType", "Fire"}}})}}),
              "weapons.json: weapons[0].effectType: unknown value \"Fire\" (allowed: None, Freeze, "
              "Burst, Pierce, Boomerang, Ricochet, Molotov)");
    EXPECT_EQ(ParseError(json{{"weapons", json::array({json{{"damageAmont", 3}}})}}),
              "weapons.json: weapons[0].damageAmont: unknown field (did you mean "
              "\"damageAmount\"?)");
    // "power" resembles no field closely enough for a suggestion, so the message lists the known
    // fields instead.
    const std::string far = ParseError(json{{"weapons", json::array({json{{"power", 3}}})}});
    // Searching with rfind from position 0 matches only at the start, so the rest of the field
    // list may change without breaking the test.
    EXPECT_EQ(far.rfind("weapons.json: weapons[0].power: unknown field (known fields: GearSprites, "
                        "BulletSprites, damageAmount,",
                        0),
              0u)
        << far;
    json tooMany = json::array();
    // Null entries count towards the limit: 39 of them exceed 38 although none holds a weapon.
    for (int i = 0; i < 39; ++i)
        tooMany.push_back(nullptr);
    EXPECT_EQ(ParseError(json{{"weapons", tooMany}}),
              "weapons.json: weapons: has 39 records, at most 38 weapon types exist");
    // Absent records stay absent; lookups of them warn.
    WeaponsDataAll all = Parse(json{{"weapons", json::array({nullptr, json::object()})}});
    engine::LogCapture log;
    EXPECT_EQ(all.GetWeaponData(WeaponType::Arrow), nullptr);
    // Arrow's slot holds null, whereas UZI's lies past the end of this two-entry list; both must
    // give null and a warning, not an out-of-range read.
    EXPECT_EQ(all.GetWeaponData(WeaponType::UZI), nullptr);
    // An empty object is still a record, so Bullet in slot 1 is found.
    ASSERT_NE(all.GetWeaponData(WeaponType::Bullet), nullptr);
    EXPECT_TRUE(log.Contains("WeaponData for Arrow not found in WeaponsDataAll."));
    EXPECT_TRUE(log.Contains("WeaponData for UZI not found in WeaponsDataAll."));
}

// Gives each test a catalogue with one record per weapon type, in enum order, beside the runtime's
// save store.
class WeaponStore : public RuntimeFixture {
  protected:
    WeaponsDataAll all;
    void SetUp() override {
        RuntimeFixture::SetUp();
        for (int i = 0; i < kWeaponTypeCount; ++i) {
            WeaponData w;
            w.weaponType = static_cast<WeaponType>(i);
            all.weapons.emplace_back(w);
        }
    }
    // Asks the static lookup about each type, so it counts what was saved, independent of the
    // records in the catalogue.
    int UnlockedCount() const {
        int n = 0;
        for (int i = 0; i < kWeaponTypeCount; ++i)
            n += WeaponsDataAll::IsWeaponUnlocked(static_cast<WeaponType>(i));
        return n;
    }
};

TEST_F(WeaponStore, UnlockWeaponsClampsItsCount) {
    all.UnlockWeapons(-1);
    EXPECT_EQ(UnlockedCount(), 0);
    all.UnlockWeapons(3);
    EXPECT_EQ(UnlockedCount(), 3);
    // Unlocking three covers types 0, 1 and 2, so the last key written ends in 2.
    EXPECT_EQ(store->GetInt("WeaponUnlocked_2", 0), 1);
    all.UnlockWeapons(100);
    EXPECT_EQ(UnlockedCount(), 38);
}

TEST_F(WeaponStore, InitialUnlocksApplyOncePerInstallation) {
    all.initialUnlockedWeapons = {WeaponType::Arrow, WeaponType::Stone};
    all.EnsureInitialUnlocks();
    EXPECT_TRUE(WeaponsDataAll::IsWeaponUnlocked(WeaponType::Stone));
    EXPECT_EQ(store->GetInt("WeaponDefaultsApplied", 0), 1);
    // Removes Stone's unlock but leaves the applied marker. The second call must stop at that
    // marker; otherwise it would unlock Stone again.
    store->DeleteKey("WeaponUnlocked_14");
    all.EnsureInitialUnlocks();
    EXPECT_FALSE(WeaponsDataAll::IsWeaponUnlocked(WeaponType::Stone));
    EXPECT_TRUE(WeaponsDataAll::IsWeaponUnlocked(WeaponType::Arrow));
}

TEST_F(WeaponStore, PermanentBoostsPersistTemporaryOnesDoNot) {
    all.IncreaseAttackPercent(Category::AoE, 10, true);
    all.IncreaseAttackPercent(Category::AoE, 5, true);
    all.IncreaseAttackPercent(Category::AoE, 7, false);
    // The total is 10 + 5 permanent plus 7 temporary, 22; the store holds only the permanent 15.
    // The key's suffix is the category's numeric flag value.
    EXPECT_FLOAT_EQ(all.GetTotalAttackPercent(Category::AoE), 22);
    EXPECT_FLOAT_EQ(store->GetFloat("CategoryAttack_2", 0), 15);
    all.ResetTemporaryBoosts();
    EXPECT_FLOAT_EQ(all.GetTotalAttackPercent(Category::AoE), 15);
    // A fresh catalogue stands for the next launch: its boosts can come only from the store.
    WeaponsDataAll other;
    other.LoadPermanentBoosts();
    EXPECT_FLOAT_EQ(other.GetTotalAttackPercent(Category::AoE), 15);
    EXPECT_FLOAT_EQ(other.GetTotalAttackPercent(Category::Basic), 0);
    EXPECT_EQ(WeaponsDataAll::PrefKey(Category::Basic), "CategoryAttack_65536");
    // Boosts load without any weapon records, and a category lookup on such a catalogue gives an
    // empty list.
    EXPECT_TRUE(other.GetWeaponsByCategory(Category::AoE).empty());
}

}  // namespace
}  // namespace game::testing
