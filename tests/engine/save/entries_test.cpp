#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"
#include "engine/save/key_value_store.h"

namespace engine {
namespace {

using Entry = KeyValueStore::Entry;

// A copy of a store, value by value, with each value's own type: what a replay carries.
TEST(StoreEntries, CopyAStoreExactlyTypesIncluded) {
    LogCapture log;
    auto a = KeyValueStore::Open(":memory:");
    ASSERT_TRUE(a);
    a.store->SetInt("Coins", 42);
    a.store->SetFloat("StartingBalls", 50.5f);
    a.store->SetString("SavedMatch", std::string("{\"a\":1}\0tail", 12));
    a.store->SetInt("Big", std::numeric_limits<int>::min());
    const std::vector<Entry> entries = a.store->Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "Big");               // key order
    EXPECT_EQ(entries[1].type, Entry::Type::Int);   // Coins
    EXPECT_EQ(entries[2].type, Entry::Type::Text);  // SavedMatch
    EXPECT_EQ(entries[2].text.size(), 12u);
    EXPECT_EQ(entries[3].type, Entry::Type::Float);  // StartingBalls

    auto b = KeyValueStore::Open(":memory:");
    ASSERT_TRUE(b);
    b.store->SetInt("Coins", 7);  // overwritten, type and all
    for (const Entry& e : entries)
        ASSERT_TRUE(b.store->SetEntry(e));
    EXPECT_EQ(b.store->Entries(), entries);
    EXPECT_EQ(b.store->GetString("Coins", "none"), "none");  // still a number
    EXPECT_FLOAT_EQ(b.store->GetFloat("StartingBalls"), 50.5f);
    // A value written as a double comes back as that double, not as a float.
    Entry precise{"Precise", Entry::Type::Float, 0, 0.1, {}};
    ASSERT_TRUE(b.store->SetEntry(precise));
    for (const Entry& e : b.store->Entries()) {
        if (e.key == "Precise") {
            EXPECT_EQ(e.real, 0.1);
        }
    }
}

}  // namespace
}  // namespace engine
