// The powerup offer: affordable first, free ones as the fallback, the rest regardless of price;
// no repeated kinds where avoidable, no repeated powerups until the memory is emptied; claims,
// the fixed price sort, persistence and the authored values a reset returns to.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "game/content/powerup_records.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/powerups_manager.h"
#include "support/runtime_fixture.h"

namespace game::testing {
namespace {

// Supplies an offer manager with a fixed random seed, so the random picks are the same on each
// run. Tests configure their own small powerup lists and compare offers as sets of names or kinds,
// since the order of the picks is not what they check.
class Offers : public RuntimeFixture {
  protected:
    PowerupsManager* offers = nullptr;

    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::Random::Seed(11);
        offers = Add<PowerupsManager>("Offers");
    }

    // The price step is 7 throughout, so a price tells how many claims were made. A maxLevel of 0
    // sets no cap.
    static PowerupDefinition D(const std::string& name, UpgradeType kind, int price,
                               int maxLevel = 0) {
        PowerupDefinition d;
        d.name = name;
        d.upgradeType = kind;
        d.price = price;
        d.priceIncrement = 7;
        d.valueIncrease = 1;
        d.maxLevel = maxLevel;
        return d;
    }
    // A set drops duplicates, so a size of 3 also proves that no powerup was offered twice.
    static std::set<std::string> Names(const PowerupsManager::Offer& o) {
        std::set<std::string> out;
        for (const auto* d : o)
            out.insert(d->name);
        return out;
    }
    // Smaller than the offer itself exactly when two offered powerups share a kind.
    static std::set<UpgradeType> Kinds(const PowerupsManager::Offer& o) {
        std::set<UpgradeType> out;
        for (const auto* d : o)
            out.insert(d->upgradeType);
        return out;
    }
};

TEST_F(Offers, WithoutCoinsTheThirdStepFillsTheOfferWithWhatCannotBeAfforded) {
    offers->Configure({D("a", UpgradeType::Armor, 30), D("b", UpgradeType::MaxHealth, 40),
                       D("c", UpgradeType::CritChance, 50), D("d", UpgradeType::Lifesteal, 60)});
    EXPECT_TRUE(log.Contains("Powerups Sorted: Free = 0, Non-Free = 4"));
    PowerupsManager::Offer first;
    // With 0 coins and nothing free, the affordable step has no candidates and must leave the
    // offer empty. The full call below still has to reach three.
    offers->SelectFirstTwoPowerups(0, true, first);
    EXPECT_TRUE(first.empty());
    const PowerupsManager::Offer o = offers->GetAffordablePowerups(0);
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(Kinds(o).size(), 3u);
    for (const auto* d : o)
        EXPECT_GT(d->price, 0);
}

TEST_F(Offers, ShufflingAgainOffersTheRestThenStartsTheMemoryAgain) {
    offers->Configure({D("a", UpgradeType::Armor, 10), D("b", UpgradeType::MaxHealth, 10),
                       D("c", UpgradeType::CritChance, 10), D("d", UpgradeType::Lifesteal, 10),
                       D("e", UpgradeType::CritDamage, 10)});
    // 100 coins cover each price of 10, so only the memory of earlier offers decides what can come
    // next.
    const auto first = Names(offers->GetAffordablePowerups(100));
    ASSERT_EQ(first.size(), 3u);
    const auto second = Names(offers->GetAffordablePowerups(100));
    ASSERT_EQ(second.size(), 3u);
    // The two not offered yet, and one more once pass C has emptied the memory.
    std::set<std::string> rest{"a", "b", "c", "d", "e"};
    // Five powerups less the three offered leave two, and both must be in the second offer. The
    // third place can then only go to a repeat.
    for (const auto& n : first)
        rest.erase(n);
    ASSERT_EQ(rest.size(), 2u);
    for (const auto& n : rest)
        EXPECT_TRUE(second.count(n)) << n;
    EXPECT_EQ(offers->historyCounter, 0);
    // A claim forgets what was offered.
    offers->OnClaimed();
    EXPECT_TRUE(offers->recentPowerupIndices.empty());
}

TEST_F(Offers, TwoOfTheSameKindComeTogetherOnlyWhenNothingElseIsLeft) {
    // One seed could avoid the pair by luck, so forty different ones are tried.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        offers->Configure({D("a1", UpgradeType::Armor, 10), D("a2", UpgradeType::Armor, 10),
                           D("b", UpgradeType::MaxHealth, 10),
                           D("c", UpgradeType::CritChance, 10)});
        // Four powerups cover three kinds, so an offer of three can always do without pairing a1
        // with a2.
        EXPECT_EQ(Kinds(offers->GetAffordablePowerups(100)).size(), 3u) << "seed " << seed;
    }
    // Two kinds only: pass B brings the second of a kind in.
    offers->Configure({D("a1", UpgradeType::Armor, 10), D("a2", UpgradeType::Armor, 10),
                       D("b", UpgradeType::MaxHealth, 10)});
    const auto o = offers->GetAffordablePowerups(100);
    // Only three powerups exist, so a full offer has to contain both armour ones: three entries,
    // two kinds.
    EXPECT_EQ(o.size(), 3u);
    EXPECT_EQ(Kinds(o).size(), 2u);
}

TEST_F(Offers, FreePowerupsFillTheAffordablePlacesAndHealIsNeverOffered) {
    // With 5 coins only the entries priced 0 are within reach. Heal is one of them, so its price
    // cannot be what keeps it out.
    offers->Configure({D("free", UpgradeType::Armor, 0), D("dear", UpgradeType::MaxHealth, 90),
                       D("heal", UpgradeType::Heal, 0), D("crit", UpgradeType::CritChance, 95)});
    for (int i = 0; i < 20; ++i) {
        const auto o = offers->GetAffordablePowerups(5);
        const auto names = Names(o);
        EXPECT_FALSE(names.count("heal"));
        EXPECT_TRUE(names.count("free"));
        // Empties the memory, so the free powerup can be offered again in the next round.
        offers->OnClaimed();
    }
}

TEST_F(Offers, AMaxedPowerupIsNoLongerOfferedAndItsPriceGrewEachClaim) {
    offers->Configure({D("m", UpgradeType::Armor, 40, 3), D("b", UpgradeType::MaxHealth, 10),
                       D("c", UpgradeType::CritChance, 10), D("d", UpgradeType::Lifesteal, 10)});
    // A reference into the manager's own list. Claiming a copy would raise the copy's level and
    // leave the offered entry unchanged.
    PowerupDefinition& m = offers->powerupDataArray[0];
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(offers->Claim(m));
    EXPECT_EQ(m.level, 3);
    // Each claim adds the increment to the price: 40, 47, 54, 61.
    EXPECT_EQ(m.price, 40 + 3 * 7);
    EXPECT_TRUE(log.Contains("Powerup m claimed. Level: 3, New Price: 61"));
    // The refused claim returns false and leaves the level at 3.
    EXPECT_FALSE(offers->Claim(m));
    EXPECT_TRUE(log.Contains("Powerup m has reached its maximum level."));
    EXPECT_EQ(m.level, 3);
    for (int i = 0; i < 20; ++i) {
        // 1000 coins are far more than the price of 61, so only the reached level can keep it out.
        EXPECT_FALSE(Names(offers->GetAffordablePowerups(1000)).count("m"));
        offers->OnClaimed();
    }
}

TEST_F(Offers, TheOfferIsSortedByPriceWithTheFixedSwaps) {
    offers->Configure({D("A", UpgradeType::Armor, 40), D("B", UpgradeType::MaxHealth, 40),
                       D("C", UpgradeType::CritChance, 10)});
    // The offer holds pointers into the list, so sorting rearranges the pointers and not the
    // powerups.
    PowerupsManager::Offer o{&offers->powerupDataArray[0], &offers->powerupDataArray[1],
                             &offers->powerupDataArray[2]};
    PowerupsManager::SortByPrice(o);
    EXPECT_EQ(o[0]->name, "C");
    // A and B both cost 40 but come out in reverse order, so the sort of three does not keep the
    // order of equal prices.
    EXPECT_EQ(o[1]->name, "B");
    EXPECT_EQ(o[2]->name, "A");
    PowerupsManager::Offer two{&offers->powerupDataArray[1], &offers->powerupDataArray[0]};
    PowerupsManager::SortByPrice(two);  // equal prices keep their order
    EXPECT_EQ(two[0]->name, "B");
}

TEST_F(Offers, AClaimRaisesItsParameterByItsType) {
    auto* params = Add<ParametersManager>("Params");
    // Each kind gets an entry whose index equals its enum value, with its type filled in for the
    // lookup below.
    params->powerupParameters.resize(kUpgradeTypeCount);
    for (int i = 0; i < kUpgradeTypeCount; ++i)
        params->powerupParameters[static_cast<size_t>(i)].type = static_cast<UpgradeType>(i);
    // A reference into the vector, valid as long as the vector is not resized again.
    PowerupParameter& armour = *params->GetParameterByType(UpgradeType::Armor);
    armour.defaultValue = 200;
    armour.currentValue = 200;
    PowerupDefinition d = D("t", UpgradeType::Armor, 10);
    d.valueIncrease = 5;
    d.percentIncrease = 10;
    d.powertype = PowerupType::Temproary;
    EXPECT_TRUE(PowerupsManager::Claim(d, params));
    EXPECT_FLOAT_EQ(armour.currentValue, 225);  // 5, then 10 % of 200
    d.powertype = PowerupType::PercentIncrement;
    EXPECT_TRUE(PowerupsManager::Claim(d, params));
    // The percentage is taken from the default of 200, not from the current value: 225 + 20 is
    // 245, where 10 % of 225 would have given 247.5.
    EXPECT_FLOAT_EQ(armour.currentValue, 245);
    d.powertype = PowerupType::ValueIncrement;
    EXPECT_TRUE(PowerupsManager::Claim(d, params));
    // Only the flat 5 is added; the percentage still set on the definition is ignored for this
    // type.
    EXPECT_FLOAT_EQ(armour.currentValue, 250);
}

TEST_F(Offers, SavedLevelsAndPricesComeBackAndAResetReturnsToTheAuthoredValues) {
    offers->Configure({D("a", UpgradeType::Armor, 30, 5), D("b", UpgradeType::MaxHealth, 0)});
    offers->Claim(offers->powerupDataArray[0]);
    offers->Claim(offers->powerupDataArray[0]);
    offers->SavePowerups();
    EXPECT_EQ(store->GetInt("Powerup_0_Level", -1), 2);
    // Two claims raise the price from 30 to 44.
    EXPECT_EQ(store->GetInt("Powerup_0_Price", -1), 44);
    // The level is spoiled in memory, so the 2 expected after loading can only come from the
    // store.
    offers->powerupDataArray[0].level = 0;
    offers->LoadPowerups();
    EXPECT_EQ(offers->powerupDataArray[0].level, 2);
    EXPECT_EQ(offers->powerupDataArray[1].price, 0);
    offers->ResetPowerups();
    EXPECT_FALSE(store->HasKey("Powerup_0_Level"));
    EXPECT_EQ(offers->powerupDataArray[0].level, 0);
    // The reset goes back to the configured price of 30, not to the saved 44.
    EXPECT_EQ(offers->powerupDataArray[0].price, 30);
    EXPECT_TRUE(log.Contains("Powerups reset."));
}

}  // namespace
}  // namespace game::testing
