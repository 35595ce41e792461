// The balances: in-match coins, persistent coins and diamonds (committed to the save store one
// transaction per change), the generic counter, the wallet and the delayed coin grant.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/save/key_value_store.h"
#include "engine/ui/graphic.h"
#include "game/content/game_data.h"
#include "game/core/coin_manager_global.h"
#include "game/core/coins_manager.h"
#include "game/core/diamond_manager.h"
#include "game/core/save_store.h"
#include "game/match/game_manager.h"
#include "game/meta/base_currency_container.h"
#include "game/meta/coin_currency.h"
#include "game/meta/collect_money.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// Adds a label helper to the shared runtime fixture. The tests read the fixture's store directly
// to compare it with what the managers report.
class Balances : public game::testing::RuntimeFixture {
  protected:
    void SetUp() override { OpenEmptyScene(2); }

    engine::Text* Label() { return Add<engine::Text>("Label"); }
};

}  // namespace

TEST_F(Balances, InMatchCoinsStartAtTheMatchDefaultAndRefuseShortRemovals) {
    auto* coins = Add<CoinsManager>("Coins");
    EXPECT_EQ(CoinsManager::Instance(), coins);
    EXPECT_FLOAT_EQ(coins->coins, 0);
    coins->defaultCoins = 30;  // the match scene sets the configuration's, then resets
    coins->ResetToDefault();
    EXPECT_FLOAT_EQ(coins->coins, 30);
    // A root object survives scene changes.
    EXPECT_TRUE(coins->gameObject().scene()->isPersistent());
    coins->coinsText = Label();
    int events = 0;
    coins->OnmoneyValueChanged.Subscribe([&] { ++events; });

    // One coin more than the balance: the removal is refused as a whole, not cut down to 30, and
    // raises no event. Removing exactly 30 is allowed.
    coins->RemoveCoins(31);
    EXPECT_FLOAT_EQ(coins->coins, 30);
    EXPECT_EQ(events, 0);
    coins->RemoveCoins(30);
    EXPECT_FLOAT_EQ(coins->coins, 0);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(coins->coinsText->text, "0");

    // Passing true changes the balance but skips both the event and the label.
    coins->AddCoins(1500, true);  // the label stays stale
    EXPECT_EQ(coins->coinsText->text, "0");
    EXPECT_EQ(events, 1);
    // The refresh shows the whole balance of 1500.5, including the coins added silently before.
    coins->AddCoins(0.5f);
    EXPECT_EQ(coins->coinsText->text, "1.5K");
    EXPECT_EQ(events, 2);

    coins->ResetToDefault();
    EXPECT_FLOAT_EQ(coins->coins, 30);
    EXPECT_EQ(coins->coinsText->text, "30");
}

TEST_F(Balances, PersistentCoinsAndDiamondsLiveOnlyInTheStore) {
    auto* global = Add<CoinManagerGlobal>("Global");
    auto* diamonds = Add<diamondManager>("Diamonds");
    global->coinsText = Label();
    diamonds->coinsText = Label();
    rt.Step();  // Start: label refresh
    EXPECT_EQ(global->coinsText->text, "0");
    int coinEvents = 0, diamondEvents = 0;
    global->OnCoinValueChanged.Subscribe([&] { ++coinEvents; });
    diamonds->OnDiamondValueChanged.Subscribe([&] { ++diamondEvents; });

    global->AddCoins(1200);
    EXPECT_EQ(store->GetInt("Coins"), 1200);
    EXPECT_EQ(global->coinsText->text, "1.2K");
    global->RemoveCoins(1201);
    EXPECT_EQ(CoinManagerGlobal::Coins(), 1200);
    EXPECT_EQ(coinEvents, 1);
    global->RemoveCoins(1200);
    EXPECT_EQ(CoinManagerGlobal::Coins(), 0);
    EXPECT_EQ(coinEvents, 2);
    // Silent again, but the 5 coins are stored, as the total of 8 after the next call shows.
    global->AddCoins(5, true);
    EXPECT_EQ(coinEvents, 2);
    // With a manager alive, the static call goes through it and raises its event.
    CoinManagerGlobal::AddCoinsStatic(3);
    EXPECT_EQ(CoinManagerGlobal::Coins(), 8);
    EXPECT_EQ(coinEvents, 3);

    // The first call leaves 7, and removing 8 is then refused, so only one event is seen.
    diamonds->AddDiamonds(7);
    diamonds->RemoveDiamonds(8);
    EXPECT_EQ(diamondEvents, 1);
    EXPECT_EQ(diamondManager::Diamond(), 7);
    EXPECT_EQ(GameManager::Diamond(), 7);  // one stored value, two views
    diamonds->RemoveDiamonds(7);
    EXPECT_EQ(store->GetInt("Diamonds"), 0);
    EXPECT_EQ(diamonds->coinsText->text, "0");
    EXPECT_EQ(store->TransactionDepth(), 0);

    engine::Destroy(&global->gameObject());
    // The instance pointer is cleared once the destruction has been carried out, which takes a
    // step.
    rt.Step();
    ASSERT_EQ(CoinManagerGlobal::Instance(), nullptr);
    // 8 coins were stored, so 4 more make 12 even though no manager is left to update a label.
    CoinManagerGlobal::AddCoinsStatic(4);  // straight to the store, no event
    EXPECT_EQ(store->GetInt("Coins"), 12);
}

TEST(PersistentBalances, EveryChangeIsCommittedAtOnce) {
    const auto path = std::filesystem::temp_directory_path() / "fortmerge_balance_commit.db";
    // Balances are added to what the file already holds, so a leftover database would spoil the
    // expected 70.
    std::filesystem::remove(path);
    auto writer = engine::KeyValueStore::Open(path.string());
    ASSERT_TRUE(writer) << writer.error;
    {
        // Declared before the runtime, so the binding is released after it when the block ends.
        // The managers thus have a store for their whole life, and writer can be closed
        // afterwards.
        ScopedSaveStore bind(*writer.store);
        engine::Runtime rt;
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        rt.Step();
        auto* coins = rt.scenes.activeScene()->CreateObject("C")->AddComponent<CoinManagerGlobal>();
        auto* gems = rt.scenes.activeScene()->CreateObject("D")->AddComponent<diamondManager>();
        coins->AddCoins(100);
        coins->RemoveCoins(30);
        gems->AddDiamonds(9);
        // A second connection sees each change while the first is still open: nothing waits
        // in an open transaction for a later flush.
        auto reader = engine::KeyValueStore::Open(path.string());
        ASSERT_TRUE(reader) << reader.error;
        EXPECT_EQ(reader.store->GetInt("Coins"), 70);
        EXPECT_EQ(reader.store->GetInt("Diamonds"), 9);
        EXPECT_EQ(writer.store->TransactionDepth(), 0);
    }
    // Closes the database before its file and the write-ahead log and shared-memory files beside
    // it are deleted.
    writer.store.reset();
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}

TEST_F(Balances, TheGenericCounterAndTheWallet) {
    store->SetFloat("StartingBalls", 75);
    engine::GameObject* go = scene->CreateObject("Counter");
    // Added while inactive, so the flag and the subscriber are in place before the component's
    // creation code runs on activation.
    go->SetActive(false);
    auto* counter = go->AddComponent<BaseCurrencyContainer>();
    counter->inheritdefaultvalue = true;
    std::vector<float> seen;
    counter->OnValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    go->SetActive(true);  // creation: AddValue(0) notifies, then the saved seed (silently)
    EXPECT_FLOAT_EQ(counter->GetValue(), 75);
    ASSERT_EQ(seen.size(), 1u);
    counter->RemoveValue(75);  // equal amounts may be removed
    EXPECT_FLOAT_EQ(counter->GetValue(), 0);
    counter->RemoveValue(1);
    // The two events are the one from creation and the removal of 75; removing 1 from an empty
    // counter is refused without a notification.
    EXPECT_EQ(seen.size(), 2u);
    counter->NullifyValue(5);
    EXPECT_EQ(seen.back(), 5);

    auto* wallet = Add<CoinCurrency>("Wallet");
    // Set after the component is added but before the step in which it takes up its starting
    // balance.
    wallet->startCoins = 12;
    wallet->coinsText = Label();
    rt.Step();
    EXPECT_EQ(wallet->currentCoins, 12);
    EXPECT_EQ(wallet->coinsText->text, "12");
    wallet->RemoveCoins(13);
    EXPECT_EQ(wallet->currentCoins, 12);
    wallet->RemoveCoins(12);
    EXPECT_EQ(wallet->coinsText->text, "0");
}

TEST_F(Balances, DelayedGrantsPayTheAmountAskedLast) {
    auto* coins = Add<CoinsManager>("Coins");
    coins->coins = 0;
    auto* collect = Add<CollectMoney>("Collect");
    // A grant pays about one second after its request, and the amount is shared between pending
    // grants. The request at 0.5 s replaces 3 with 7, so nothing is paid at 0.95 s, 7 at about 1 s
    // for the first request and 7 more at about 1.5 s for the second, 14 in all. The 3 is never
    // paid.
    collect->AddMoneyWithDelay(glm::vec3(0), 3);
    rt.StepSeconds(0.5);
    collect->AddMoneyWithDelay(glm::vec3(0), 7.0f);
    rt.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(coins->coins, 0);
    rt.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(coins->coins, 7);
    rt.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(coins->coins, 14);
}
