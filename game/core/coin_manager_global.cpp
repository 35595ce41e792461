/*
 * Keeps the coin balance in the save store and refreshes its label when it changes. Balance
 * changes go through Transact, which reads, computes, clamps and commits in one transaction; the
 * manager adds the change event on top. SetCoins and the static fallback write without raising
 * that event.
 */
#include "game/core/coin_manager_global.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "game/core/extension_class.h"
#include "game/core/save_store.h"

namespace game {

namespace balance {

namespace {

// Sums are made in 64 bits and limited here, so 2147483600 + 100 is stored as 2147483647 instead
// of wrapping to a negative balance.
int ClampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

template <typename Change>
bool Transact(std::string_view key, Change&& change) {
    engine::KeyValueStore* store = SaveStore();
    if (!store) {
        engine::Log::Error("[Save] no save store bound; dropped change of " + std::string(key));
        return false;
    }
    engine::KeyValueStore::Transaction tx(*store);
    int64_t next = 0;
    // The change function receives the current balance, 0 for a missing key, and may refuse by
    // returning false; that leaves before any write or commit.
    if (!change(static_cast<int64_t>(store->GetInt(key, 0)), next)) return false;
    if (!store->SetInt(key, ClampToInt(next))) return false;
    return tx.Commit();
}

}  // namespace

int Read(std::string_view key) {
    return prefs::GetInt(key, 0);
}

void Write(std::string_view key, int value) {
    Transact(key, [value](int64_t, int64_t& next) {
        next = value;
        return true;
    });
}

void Add(std::string_view key, int delta) {
    Transact(key, [delta](int64_t current, int64_t& next) {
        next = current + delta;
        return true;
    });
}

bool Remove(std::string_view key, int value) {
    return Transact(key, [value](int64_t current, int64_t& next) {
        // Spending the exact balance is allowed: 80 from 80 leaves 0, while 80 from 50 is refused.
        if (current < value) return false;
        next = current - value;
        return true;
    });
}

}  // namespace balance

void CoinManagerGlobal::OnSingletonAwake() {
    // Only a root object is marked to survive scene changes; a parented one shares the fate of its
    // tree.
    if (!transform().parent())
        if (auto* rt = engine::Runtime::Current()) rt->scenes.MarkKeepAlive(&gameObject());
}

void CoinManagerGlobal::Start() {
    // The flag keeps a repeated Start from adding a second label handler and losing the first
    // token.
    if (!subscribed_) {
        labelToken_ = OnCoinValueChanged.Subscribe([this] { UpdateCoinText(); });
        subscribed_ = true;
    }
    UpdateCoinText();
}

void CoinManagerGlobal::OnDestroy() {
    OnCoinValueChanged.Unsubscribe(labelToken_);
    Singleton::OnDestroy();
}

void CoinManagerGlobal::AddCoins(int value, bool noInvoke) {
    balance::Add(kKey, value);
    if (!noInvoke) OnCoinValueChanged.Invoke();
}

void CoinManagerGlobal::RemoveCoins(int value) {
    // The event follows only a committed removal, so listeners are not told of a refused one.
    if (balance::Remove(kKey, value)) OnCoinValueChanged.Invoke();
}

// Lets rewards be credited in scenes without a manager; noInvoke has no effect on that path.
void CoinManagerGlobal::AddCoinsStatic(int value, bool noInvoke) {
    if (CoinManagerGlobal* m = Instance())
        m->AddCoins(value, noInvoke);
    else
        balance::Add(kKey, value);
}

void CoinManagerGlobal::UpdateCoinText() {
    if (engine::Text* t = coinsText.Get())
        t->SetText(ExtensionClass::ToKMB(static_cast<float>(Coins())));
}

}  // namespace game
