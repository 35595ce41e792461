/*
 * Checks KeyValueStore against real SQLite databases: typed values, transactions, damaged files
 * and the default save location. Value tests use an in-memory database; file tests get their own
 * temporary directory from one fixture, which the suites alias under different names. Where
 * durability matters, the store is closed and the same path opened again, so the checks see what
 * reached the file and not what a live object remembers. Tests that kill a writer, drop privileges
 * or limit file size do so in a forked child, which reports back through a pipe or its exit
 * status.
 */
#include "engine/save/key_value_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Opens a store that is expected to be healthy. The empty warning matters as much as the open
// itself: a save that had to be recovered also opens, but with a warning, and fails here. The
// checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::unique_ptr<KeyValueStore> OpenOrFail(const std::string& path) {
    auto result = KeyValueStore::Open(path);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(result.warning, "");
    return std::move(result.store);
}

// Gives a test a private directory and a path in it for the save. The save file itself is not
// created, so a test decides whether it starts from nothing, from chosen bytes or from an earlier
// store.
class TempDirTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the X's in place with a unique suffix, so it needs the string's own
    // writable buffer, and the finished name is read back from that same string.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fortmerge-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "save.db").string();
    }
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // File names without their directory, sorted because directory_iterator promises no order and
    // callers compare the whole list.
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    // Path of the save inside dir_. SQLite puts its -wal and -shm files beside it, so they are
    // removed with the directory.
    std::string path_;
    // Captures log output for the life of the test, so a test can check that a reported error or
    // warning was logged too.
    LogCapture log_;
};

// --- values ---------------------------------------------------------------------------------

TEST(KeyValueStoreValues, MissingKeysGiveTheDefault) {
    auto store = OpenOrFail(":memory:");
    EXPECT_EQ(store->GetInt("a"), 0);
    EXPECT_EQ(store->GetInt("a", -7), -7);
    EXPECT_EQ(store->GetFloat("a", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("a", "none"), "none");
    // The reads above passed defaults for this key; none of them may have created it.
    EXPECT_FALSE(store->HasKey("a"));
}

// Compares floats with exact equality on purpose. Widening a float to the double SQLite stores and
// narrowing it again gives back the same value, even for 0.1f, which is itself only near 0.1.
TEST(KeyValueStoreValues, EachTypeRoundTripsExactly) {
    auto store = OpenOrFail(":memory:");
    ASSERT_TRUE(store->SetInt("max", INT_MAX));
    ASSERT_TRUE(store->SetInt("min", INT_MIN));
    ASSERT_TRUE(store->SetFloat("tenth", 0.1f));
    ASSERT_TRUE(store->SetFloat("neg", -1234.5678f));
    ASSERT_TRUE(store->SetString("empty", ""));
    ASSERT_TRUE(store->SetString("text", "Kästle ⚔"));
    // The s suffix builds a three-byte string. A plain literal would be cut at the embedded zero,
    // and the test could not tell whether the store keeps the full length.
    ASSERT_TRUE(store->SetString("nul", "a\0b"s));

    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store->GetFloat("neg"), -1234.5678f);
    // An empty string is a value, not an absence: the key exists and the default passed on the
    // next line is not used.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("text"), "Kästle ⚔");
    EXPECT_EQ(store->GetString("nul"), "a\0b"s);
}

// Numbers convert to each other, text and numbers do not, and a value that cannot be converted
// gives the caller's default as if the key were missing.
TEST(KeyValueStoreValues, ReadingAnotherTypeConverts) {
    auto store = OpenOrFail(":memory:");
    store->SetInt("int", 7);
    store->SetFloat("float", 2.9f);
    store->SetFloat("negFloat", -2.9f);
    // 1e20 is far outside the range of int, where a plain cast would be undefined behaviour. The
    // reads below expect it to be clamped to the nearest limit instead.
    store->SetFloat("huge", 1e20f);
    store->SetFloat("tiny", -1e20f);
    store->SetString("numeric", "12");
    // SQLite has no NaN and keeps NULL in its place, so no number is there to return. Both getters
    // must then answer with the default, 4 in the checks below.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ(store->GetFloat("int"), 7.0f);
    EXPECT_EQ(store->GetInt("float"), 2);  // truncates toward zero
    EXPECT_EQ(store->GetInt("negFloat"), -2);
    EXPECT_EQ(store->GetInt("huge"), INT_MAX);
    EXPECT_EQ(store->GetInt("tiny"), INT_MIN);
    // Text that looks like a number is not parsed: "12" gives the default -1, not 12.
    EXPECT_EQ(store->GetInt("numeric", -1), -1);
    EXPECT_EQ(store->GetFloat("numeric", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetFloat("nan", 4.0f), 4.0f);
    EXPECT_EQ(store->GetInt("nan", 4), 4);
}

// A key holds one value of one type. After the int replaces the text, reading a string gives the
// default, which shows that no old text is left under the same key.
TEST(KeyValueStoreValues, WritingAnotherTypeReplacesTheValue) {
    auto store = OpenOrFail(":memory:");
    store->SetString("k", "text");
    store->SetInt("k", 5);
    EXPECT_EQ(store->GetInt("k"), 5);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    store->SetFloat("k", 1.5f);
    EXPECT_EQ(store->GetFloat("k"), 1.5f);
}

TEST(KeyValueStoreValues, DeleteKeyAndDeleteAll) {
    auto store = OpenOrFail(":memory:");
    store->SetInt("a", 1);
    store->SetString("b", "x");
    store->SetFloat("c", 3.0f);
    ASSERT_TRUE(store->DeleteKey("a"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    // Deleting is about the end state, so a key that is already gone counts as success and not as
    // an error.
    EXPECT_TRUE(store->DeleteKey("a"));  // deleting a missing key is fine
    EXPECT_TRUE(store->HasKey("b"));
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    // DeleteAll empties the store but must leave it able to take writes without being opened
    // again.
    store->SetInt("a", 2);  // still usable afterwards
    EXPECT_EQ(store->GetInt("a"), 2);
}

TEST(KeyValueStoreValues, KeysAreDataNotSql) {
    auto store = OpenOrFail(":memory:");
    // Keys that would go wrong if they were pasted into a statement or used as patterns: quotes,
    // an SQL fragment, the LIKE wildcards % and _, braces, and the empty key, which is as valid as
    // the others.
    const std::vector<std::string> keys = {
        "", "Powerup_3_Level", "it's", "a\"b", "x'; DROP TABLE kv; --", "%", "_", "Steps{0}"};
    // The values differ (100, 101, 102 and so on), so two keys that were mixed up would show as a
    // wrong number in the second loop. That loop starts after the last write, to catch a later key
    // overwriting an earlier one.
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int>(i) + 100);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), int(i) + 100) << keys[i];
    // As a LIKE pattern, % would match the whole table and delete "_" as well.
    store->DeleteKey("%");
    EXPECT_TRUE(store->HasKey("_"));  // no LIKE-style matching
    EXPECT_FALSE(store->HasKey("Powerup_3_Leve"));
}

// --- files and transactions -----------------------------------------------------------------

using KeyValueStoreFile = TempDirTest;

// The inner block ends the first store's life before the second opens, so the values can come only
// from the file. The deleted key checks that removals are kept as well as writes.
TEST_F(KeyValueStoreFile, ValuesSurviveReopening) {
    {
        auto store = OpenOrFail(path_);
        store->SetInt("Coins", 1500);
        store->SetFloat("Defence", 12.25f);
        store->SetString("name", "fort");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    auto store = OpenOrFail(path_);
    EXPECT_EQ(store->GetInt("Coins"), 1500);
    EXPECT_EQ(store->GetFloat("Defence"), 12.25f);
    EXPECT_EQ(store->GetString("name"), "fort");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->Path(), path_);
}

TEST_F(KeyValueStoreFile, WritesGoToTheLogUntilFlush) {
    auto store = OpenOrFail(path_);
    store->SetInt("a", 1);
    // SQLite's write-ahead log, named after the database. Committed changes are appended here
    // first and reach the main file at a checkpoint.
    const std::string wal = path_ + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    ASSERT_TRUE(store->Flush());
    // Flush empties the log but leaves the file in place; file_size would throw if it were gone.
    // The value must still be readable, now from the main file.
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(store->GetInt("a"), 1);
}

// Two connections to one file stand for two users of the same save. A store that cached values
// after reading them would fail at the second read, which must give 20 and not 10.
TEST_F(KeyValueStoreFile, EveryReadSeesWritesOfAnotherConnection) {
    auto writer = OpenOrFail(path_);
    auto reader = OpenOrFail(path_);
    writer->SetInt("Coins", 10);
    EXPECT_EQ(reader->GetInt("Coins"), 10);
    writer->SetInt("Coins", 20);
    EXPECT_EQ(reader->GetInt("Coins"), 20);

    // Until the commit the writer reads its own 30 while the reader stays at 20, the last
    // committed value. After it, both keys become visible to the reader together.
    writer->BeginTransaction();
    writer->SetInt("Coins", 30);
    writer->SetInt("Diamonds", 5);
    EXPECT_EQ(writer->GetInt("Coins"), 30);  // a transaction sees its own writes
    EXPECT_EQ(reader->GetInt("Coins"), 20);  // others only see commits
    EXPECT_FALSE(reader->HasKey("Diamonds"));
    ASSERT_TRUE(writer->Commit());
    EXPECT_EQ(reader->GetInt("Coins"), 30);
    EXPECT_EQ(reader->GetInt("Diamonds"), 5);
}

TEST_F(KeyValueStoreFile, RollbackRestoresEveryKindOfChange) {
    auto store = OpenOrFail(path_);
    store->SetInt("kept", 1);
    store->SetInt("changed", 1);
    store->SetInt("deleted", 1);
    {
        // The guard rolls back in its destructor unless it was committed. Its scope covers a
        // change, a deletion and a new key, so the three kinds are undone together.
        KeyValueStore::Transaction t(*store);
        store->SetInt("changed", 2);
        store->DeleteKey("deleted");
        store->SetString("added", "x");
        EXPECT_EQ(store->TransactionDepth(), 1);
    }  // not committed
    EXPECT_EQ(store->TransactionDepth(), 0);
    // Closes the store before opening it again, so the checks read the rolled-back state from the
    // file and not from the connection that made the changes.
    store.reset();
    store = OpenOrFail(path_);
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_EQ(store->GetInt("changed"), 1);
    EXPECT_EQ(store->GetInt("deleted"), 1);
    EXPECT_FALSE(store->HasKey("added"));

    store->BeginTransaction();
    // Clearing the whole store is an ordinary change inside a transaction, so the rollback must
    // bring "kept" back.
    store->DeleteAll();
    ASSERT_TRUE(store->Rollback());
    EXPECT_EQ(store->GetInt("kept"), 1);
}

TEST_F(KeyValueStoreFile, CommittedTransactionPersists) {
    {
        auto store = OpenOrFail(path_);
        // Declared after the store and therefore destroyed before it. The guard works on the store
        // it was given, so the store has to outlive it.
        KeyValueStore::Transaction t(*store);
        store->SetInt("GridCount", 4);
        store->SetInt("StartingBalls", 7);
        ASSERT_TRUE(t.Commit());
        // The first commit ended the guard's transaction, so a second has nothing to commit and
        // returns false. The values checked below also show that the destructor does not undo a
        // committed transaction.
        EXPECT_FALSE(t.Commit());  // only once
    }
    auto store = OpenOrFail(path_);
    EXPECT_EQ(store->GetInt("GridCount"), 4);
    EXPECT_EQ(store->GetInt("StartingBalls"), 7);
}

// Transactions stack. An inner rollback takes back just the inner writes, while an inner commit
// hands its writes to the outer one, whose commit then puts them in the file.
TEST_F(KeyValueStoreFile, NestedTransactions) {
    auto store = OpenOrFail(path_);
    store->BeginTransaction();
    store->SetInt("outer", 1);
    {
        KeyValueStore::Transaction inner(*store);
        store->SetInt("inner", 1);
        EXPECT_EQ(store->TransactionDepth(), 2);
    }  // inner rolled back, outer still open
    // Depth went from 1 to 2 and back: leaving the inner scope must not close the outer
    // transaction, or the later Commit would have nothing to end.
    EXPECT_EQ(store->TransactionDepth(), 1);
    EXPECT_FALSE(store->HasKey("inner"));
    {
        KeyValueStore::Transaction inner(*store);
        store->SetInt("inner2", 1);
        inner.Commit();
    }
    ASSERT_TRUE(store->Commit());
    store.reset();
    store = OpenOrFail(path_);
    EXPECT_TRUE(store->HasKey("outer"));
    EXPECT_TRUE(store->HasKey("inner2"));
    EXPECT_FALSE(store->HasKey("inner"));
}

TEST_F(KeyValueStoreFile, UnbalancedCommitAndOpenTransactionAtClose) {
    auto store = OpenOrFail(path_);
    // Commit and Rollback without an open transaction return false and leave the store usable, as
    // the BeginTransaction below relies on.
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Rollback());
    EXPECT_TRUE(log_.ContainsSubstring("commit without a transaction"));
    store->BeginTransaction();
    store->SetInt("uncommitted", 1);
    // The log cannot be folded in while a transaction is open, so Flush reports failure and leaves
    // the transaction as it is.
    EXPECT_FALSE(store->Flush());
    store.reset();  // closing drops the open transaction
    store = OpenOrFail(path_);
    EXPECT_FALSE(store->HasKey("uncommitted"));
}

// A writer reports each value only after its write returned; whatever it reported before it was
// killed must be in the file, and each two-key transaction must be all there or not at all.
TEST_F(KeyValueStoreFile, CommittedWritesSurviveSigkill) {
    // The pipe carries the index of each finished write from the child to the parent. A report is
    // a single int, well below the size up to which pipe writes are atomic, so the parent does not
    // see half of one.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Log::SetStderr(false);
        auto result = KeyValueStore::Open(path_);
        // Exit codes 2 (open failed) and 3 (a write or its report failed) appear in the status
        // message below if the writer ends too early.
        if (!result) ::_exit(2);
        KeyValueStore& store = *result.store;
        // The bound is far above the 400 reports the parent waits for, so the writer is still busy
        // when it is killed.
        for (int i = 0; i < 1000000; ++i) {
            bool ok;
            // Multiples of three write a pair in one transaction, other numbers a single float: 3
            // gives a3 and b3, 4 gives k4 = 4.5. If one write of a pair fails, the guard rolls the
            // other back.
            if (i % 3 == 0) {
                KeyValueStore::Transaction t(store);
                ok = store.SetInt("a" + std::to_string(i), i) &&
                     store.SetString("b" + std::to_string(i), std::to_string(i)) && t.Commit();
            } else {
                ok = store.SetFloat("k" + std::to_string(i), static_cast<float>(i) + 0.5f);
            }
            // The report comes after the commit has returned, never before. The parent may
            // therefore demand whatever it reads here from the file.
            if (!ok || ::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::vector<int> reported;
    int value;
    while (reported.size() < 400 && ::read(fds[0], &value, sizeof value) == sizeof value)
        reported.push_back(value);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Collects reports that were still in the pipe when the child died. The parent has closed its
    // own write end, so the read returns 0 once the pipe is empty; with that end open the loop
    // would wait forever.
    while (::read(fds[0], &value, sizeof value) == sizeof value)
        reported.push_back(value);
    ::close(fds[0]);
    // Proves that the signal ended the child in the middle of its work. A normal exit would mean
    // that no interrupted write was tested.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
    ASSERT_GE(reported.size(), 400u);

    // OpenOrFail also wants an empty warning: a killed writer leaves a log to replay, which must
    // not be taken for damage.
    auto store = OpenOrFail(path_);
    for (int i : reported) {
        if (i % 3 == 0) {
            ASSERT_EQ(store->GetInt("a" + std::to_string(i), -1), i);
            ASSERT_EQ(store->GetString("b" + std::to_string(i)), std::to_string(i));
        } else {
            // Exact comparison is right here, since a float holds every half up to well beyond the
            // loop's one million.
            ASSERT_EQ(store->GetFloat("k" + std::to_string(i)), static_cast<float>(i) + 0.5f);
        }
    }
    // Beyond the last report lie writes that may have committed unreported, or been cut off.
    for (int i = 0; i <= reported.back() + 30; i += 3)
        EXPECT_EQ(store->HasKey("a" + std::to_string(i)), store->HasKey("b" + std::to_string(i)));
}

// --- damaged or unusable files --------------------------------------------------------------

using KeyValueStoreRecovery = TempDirTest;

// Without an offset the file is created or emptied first and then holds exactly `bytes`. With an
// offset it must already exist; the bytes are overwritten in place and the rest of the file is
// kept.
void WriteBytes(const std::string& path, const std::string& bytes, std::streamoff at = -1) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary |
                             (at < 0 ? std::ios::trunc : std::ios::openmode{}));
    if (at >= 0) f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The whole file as raw bytes, zeros included. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A store of `count` string values ("key0".."keyN", each "value<i>"), checkpointed into the file.
void FillAndFlush(const std::string& path, int count) {
    auto store = OpenOrFail(path);
    KeyValueStore::Transaction t(*store);
    for (int i = 0; i < count; ++i)
        store->SetString("key" + std::to_string(i), "value" + std::to_string(i));
    t.Commit();
    // Must follow the commit, because Flush fails while a transaction is open. It moves the rows
    // from the log into the main file, the one the tests then damage.
    store->Flush();
}

// What a damaged file recovers into: the moved file is byte for byte what was there, and the new
// store holds exactly the recovered values.
TEST_F(KeyValueStoreRecovery, ALastPageCutOffKeepsEveryReadableValue) {
    FillAndFlush(path_, 3000);
    const std::string whole = ReadBytes(path_);
    // Makes sure that the rows fill well over eight 4096-byte pages, so that losing the end leaves
    // most of them readable.
    ASSERT_GT(whole.size(), 8 * 4096u);
    // Drops the last page and 100 bytes of the one before. A file of 20 pages, 81920 bytes, would
    // be left with 77724: 18 whole pages and one incomplete.
    const std::string cut = whole.substr(0, whole.size() - 4096 - 100);
    WriteBytes(path_, cut);

    auto result = KeyValueStore::Open(path_, DamagedSave::Recover);
    ASSERT_TRUE(result) << result.error;
    ASSERT_NE(result.movedTo, "");
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // rest of the name after ".corrupt-" is left open.
    EXPECT_EQ(result.movedTo.rfind(path_ + ".corrupt-", 0), 0u) << result.movedTo;
    EXPECT_EQ(ReadBytes(result.movedTo), cut) << "the damaged file is kept as it was";
    EXPECT_GT(result.recovered, 2000) << "a cut-off end loses only the rows it held";
    EXPECT_LT(result.recovered, 3000);
    EXPECT_EQ(result.warning.rfind("save file " + path_ + " was damaged (", 0), 0u)
        << result.warning;
    EXPECT_NE(
        result.warning.find("); " + std::to_string(result.recovered) +
                            " values recovered into a new save; the damaged file is kept as " +
                            result.movedTo),
        std::string::npos)
        << result.warning;
    EXPECT_TRUE(log_.Contains(result.warning));

    // Counts the keys that came through and checks that none came back with a wrong value. The
    // total must equal `recovered`, so the number told to the player is the real one.
    int present = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (!result.store->HasKey(key)) continue;
        ++present;
        ASSERT_EQ(result.store->GetString(key), "value" + std::to_string(i));
    }
    EXPECT_EQ(present, result.recovered);
    result.store.reset();
    auto reopened = OpenOrFail(path_);
    EXPECT_EQ(reopened->GetString("key0"), "value0") << "the recovered values were committed";
}

TEST_F(KeyValueStoreRecovery, DamagedPagesInTheMiddleLoseOnlyTheirRows) {
    {
        auto store = OpenOrFail(path_);
        KeyValueStore::Transaction t(*store);
        // Writes 6000 values, two per round. The ints run from -1500 to 1499, so negative numbers
        // go through recovery as well.
        for (int i = 0; i < 3000; ++i) {
            store->SetInt("int" + std::to_string(i), i - 1500);
            store->SetFloat("float" + std::to_string(i), static_cast<float>(i) + 0.25f);
        }
        t.Commit();
        store->Flush();
    }
    const size_t pages = fs::file_size(path_) / 4096;
    ASSERT_GT(pages, 20u);
    // Overwrites one whole page in the middle. With 40 pages this is page index 20, at byte 81920;
    // the file keeps its length, so the damage cannot be told from the size.
    WriteBytes(path_, std::string(4096, '\xff'), static_cast<std::streamoff>(pages / 2) * 4096);

    auto result = KeyValueStore::Open(path_, DamagedSave::Recover);
    ASSERT_TRUE(result) << result.error;
    EXPECT_NE(result.warning.find("integrity check failed"), std::string::npos) << result.warning;
    EXPECT_GT(result.recovered, 5000) << "rows on both sides of the damage";
    EXPECT_LT(result.recovered, 6000);
    int present = 0;
    for (int i = 0; i < 3000; ++i) {
        if (result.store->HasKey("int" + std::to_string(i))) {
            ++present;
            // The default 9999 lies outside the stored range, so a value that is present but
            // unreadable cannot pass as a correct one.
            ASSERT_EQ(result.store->GetInt("int" + std::to_string(i), 9999), i - 1500);
        }
        if (result.store->HasKey("float" + std::to_string(i))) {
            ++present;
            ASSERT_EQ(result.store->GetFloat("float" + std::to_string(i)),
                      static_cast<float>(i) + 0.25f);
        }
    }
    EXPECT_EQ(present, result.recovered);
}

TEST_F(KeyValueStoreRecovery, GarbageIsMovedAsideAndAFreshStoreOpens) {
    const std::string garbage = "this is not a save file\n" + std::string(5000, '\x7f');
    WriteBytes(path_, garbage);

    auto result = KeyValueStore::Open(path_, DamagedSave::Recover);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.recovered, 0);
    EXPECT_EQ(result.warning, "save file " + path_ +
                                  " was damaged (file is not a database); 0 values recovered "
                                  "into a new save; the damaged file is kept as " +
                                  result.movedTo);
    // One damaged file gives one warning, not a separate one for each step of the recovery.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_EQ(ReadBytes(result.movedTo), garbage);

    EXPECT_FALSE(result.store->HasKey("Coins"));
    // The replacement must be a working save on disk, so a value is written, the store closed and
    // the file opened again.
    result.store->SetInt("Coins", 3);
    result.store.reset();
    EXPECT_EQ(OpenOrFail(path_)->GetInt("Coins"), 3);
}

TEST_F(KeyValueStoreRecovery, SecondDamagedFileDoesNotOverwriteTheFirst) {
    WriteBytes(path_, std::string(600, 'A'));
    // The result is a temporary, so its store is closed at the end of this statement, before the
    // file is removed and replaced.
    ASSERT_TRUE(KeyValueStore::Open(path_, DamagedSave::Recover));
    std::remove(path_.c_str());
    WriteBytes(path_, std::string(600, 'B'));
    ASSERT_TRUE(KeyValueStore::Open(path_, DamagedSave::Recover));

    std::vector<std::string> contents;
    // Gathers the files that were moved aside, without any log or index files that went with them.
    // Both originals must be there with their own bytes.
    for (auto& n : DirEntries())
        if (n.find(".corrupt-") != std::string::npos && n.find("-wal") == std::string::npos &&
            n.find("-shm") == std::string::npos)
            contents.push_back(ReadBytes((dir_ / n).string()));
    // The directory list is ordered by name, which need not be the order in which the files were
    // moved, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{std::string(600, 'A'), std::string(600, 'B')}));
}

// A file someone named is never renamed, recovered or written to when it is not a save of ours,
// whatever else it is.
TEST_F(KeyValueStoreRecovery, ANamedFileThatIsNotOurSaveIsRefusedUntouched) {
    // A valid SQLite database with somebody else's table in it. A failed ASSERT in here leaves the
    // lambda but not the test.
    auto foreign = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE users(name TEXT);"
                               "INSERT INTO users VALUES('ann')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Left open with its log not folded in, as a running program would.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
    };
    auto damaged = [&] {
        FillAndFlush(path_, 3000);
        const std::string whole = ReadBytes(path_);
        WriteBytes(path_, whole.substr(0, whole.size() - 5000));
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", [&] { WriteBytes(path_, "plain text, not a database\n"); },
         "(file is not a database)"},
        {"another program's database", foreign,
         "(it holds table 'users', which this game never writes)"},
        {"a damaged save", damaged, "(database disk image is malformed)"},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty directory, so that files of the previous one do not show
        // up in the comparison.
        for (auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
        c.make();
        // The -shm is SQLite's shared index, rewritten by any reader; the data is in the rest.
        auto contents = [&] {
            // Maps file names to content hashes. The shared index gets a constant 0: its bytes may
            // change, but its appearing or vanishing still makes the maps differ.
            std::map<std::string, size_t> hashes;
            for (const std::string& n : DirEntries())
                hashes[n] = n.ends_with("-shm")
                                ? 0
                                : std::hash<std::string>{}(ReadBytes((dir_ / n).string()));
            return hashes;
        };
        const auto before = contents();
        // Opens without a mode, which must refuse and not recover. The same kind of damage is
        // recovered elsewhere when DamagedSave::Recover is passed.
        auto result = KeyValueStore::Open(path_);
        EXPECT_FALSE(result) << c.name;
        EXPECT_TRUE(result.refused) << c.name;
        EXPECT_EQ(result.error.rfind(
                      "save file " + path_ + " is not a usable save of this game " + c.reason, 0),
                  0u)
            << result.error;
        EXPECT_NE(result.error.find("; it was left as it is"), std::string::npos) << result.error;
        EXPECT_EQ(contents(), before) << c.name << ": every file as it was, nothing beside it";
    }
}

TEST_F(KeyValueStoreRecovery, EmptyOrTablelessFileIsAFreshStore) {
    WriteBytes(path_, "");
    auto result = KeyValueStore::Open(path_);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.warning, "");
    result.store.reset();
    fs::remove(path_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Setting user_version makes SQLite write a real database file that has no tables. Like the
    // zero-byte file above, it holds nothing foreign and nothing to lose, so it opens as a new
    // save.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=3", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(OpenOrFail(path_));
}

TEST_F(KeyValueStoreRecovery, UnopenablePathIsAnErrorAndTouchesNothing) {
    fs::create_directory(path_);  // a directory where the file should be
    for (DamagedSave mode : {DamagedSave::Refuse, DamagedSave::Recover}) {
        auto result = KeyValueStore::Open(path_, mode);
        EXPECT_FALSE(result);
        // `refused` is for a file that was examined and found not to be a usable save. A path that
        // cannot be opened is a plain error, and asking for recovery does not change that.
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(result.error.rfind("cannot open save file " + path_ + ": ", 0), 0u)
            << result.error;
        EXPECT_TRUE(fs::is_directory(path_));
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"save.db"});
    }

    // Open does not create missing parent directories; the error names the path so that the cause
    // can be found.
    const std::string missingDir = (dir_ / "no" / "such" / "save.db").string();
    auto result = KeyValueStore::Open(missingDir);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(missingDir), std::string::npos);
    EXPECT_TRUE(log_.Contains(result.error));
}

// Runs `check` in a child process as an unprivileged user (root reads and writes any file
// whatever its mode); its exit status is the number of failed checks.
int AsUnprivilegedUser(const fs::path& dir, const std::function<int()>& check) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Only root can give files away and change its user. When the tests already run as an
        // ordinary user, the check runs as that user.
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            for (auto& e : fs::recursive_directory_iterator(dir))
                if (::chown(e.path().c_str(), kNobody, kNobody) != 0) ::_exit(100);
            // The iterator above does not visit the directory itself, so it is handed over here.
            // The group is changed before the user, because after setuid the process no longer has
            // the right to change it.
            if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                ::_exit(101);
        }
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that died from a signal gives -1, so the caller's comparison with 0 fails and a
    // crash does not count as a pass.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(KeyValueStoreRecovery, ReadOnlyOrUnreadableFileIsAnError) {
    OpenOrFail(path_)->SetInt("Coins", 5);
    const std::string path = path_;
    const fs::path dir = dir_;
    // The check runs in another process, where a failed EXPECT would not reach this test's result.
    // It therefore adds up its failures and returns the number as the exit status.
    const int failures = AsUnprivilegedUser(dir_, [path, dir] {
        Log::SetStderr(false);
        int failed = 0;
        auto entries = [&] {
            std::vector<std::string> names;
            for (auto& e : fs::directory_iterator(dir))
                names.push_back(e.path().filename().string());
            return names;
        };
        ::chmod(path.c_str(), 0444);
        for (DamagedSave mode : {DamagedSave::Refuse, DamagedSave::Recover}) {
            auto result = KeyValueStore::Open(path, mode);
            failed += result ? 1 : 0;
            failed +=
                result.error == "cannot open save file " + path + ": file is read-only" ? 0 : 1;
            failed += result.refused ? 1 : 0;
        }
        ::chmod(path.c_str(), 0);
        auto result = KeyValueStore::Open(path, DamagedSave::Recover);
        failed += result ? 1 : 0;
        failed += result.error.rfind("cannot open save file " + path, 0) == 0 ? 0 : 1;
        // Even with recovery asked for, a file that cannot be read is not moved aside and nothing
        // is created next to it.
        failed += entries() == std::vector<std::string>{"save.db"} ? 0 : 1;
        ::chmod(path.c_str(), 0644);
        auto reopened = KeyValueStore::Open(path);
        failed += reopened && reopened.store->GetInt("Coins") == 5 ? 0 : 1;
        return failed;
    });
    EXPECT_EQ(failures, 0);
}

// A write the database refuses is remembered, so the game can say progress is not being kept.
TEST_F(KeyValueStoreRecovery, TheFirstRefusedWriteIsKept) {
    auto store = OpenOrFail(path_);
    EXPECT_EQ(store->WriteError(), "");
    auto other = OpenOrFail(path_);
    // Holds the database's write lock from a second connection until the rollback below, which
    // makes the first store's writes fail without damaging anything.
    ASSERT_TRUE(other->BeginTransaction());
    ASSERT_TRUE(other->SetInt("Lock", 1));
    EXPECT_FALSE(store->SetInt("Coins", 1));
    const std::string first = store->WriteError();
    EXPECT_EQ(first.rfind("save file " + path_ + ": writing 'Coins' failed: ", 0), 0u) << first;
    EXPECT_TRUE(log_.Contains(first));
    // Fails for the same reason as the write before it, yet must not replace the message about
    // 'Coins'.
    EXPECT_FALSE(store->DeleteKey("Coins"));
    EXPECT_EQ(store->WriteError(), first) << "the first one stays";
    other->Rollback();
    EXPECT_TRUE(store->SetInt("Coins", 1));
    EXPECT_EQ(store->WriteError(), first) << "a later success does not bring back what was lost";
}

// A full disk, as the file size limit makes it: writes fail without ending the process.
TEST_F(KeyValueStoreRecovery, AFullDiskFailsWritesAndSaysSo) {
    const std::string path = path_;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The limit applies to a whole process and cannot be raised again without privileges, so it is
    // set in a child and not in the test runner.
    if (pid == 0) {
        Log::SetStderr(false);
        ::signal(SIGXFSZ, SIG_IGN);
        auto result = KeyValueStore::Open(path);
        if (!result) ::_exit(10);
        // 64 KiB per file, set after the open so that creating the save is not affected. Ignoring
        // the signal above turns an oversized write into an ordinary error. At 500 bytes a value,
        // about 131 would fill the limit, far below the loop's 100000.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int written = 0;
        while (written < 100000 &&
               result.store->SetString("k" + std::to_string(written), std::string(500, 'v')))
            ++written;
        if (written == 100000) ::_exit(11);
        if (result.store->WriteError().find("failed: ") == std::string::npos) ::_exit(12);
        // Values committed before the failure must stay readable. The exit codes 10 to 13 tell
        // which step went wrong.
        if (result.store->GetString("k0") != std::string(500, 'v')) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- default location -----------------------------------------------------------------------

class ScopedEnv {
  public:
    // Copies the old value, since the pointer from getenv may not survive a later setenv. The
    // optional keeps "was not set" apart from "was set to nothing", and the destructor restores
    // either state.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    void Set(const std::string& v) { ::setenv(name_, v.c_str(), 1); }
    void Unset() { ::unsetenv(name_); }

  private:
    // Held as a pointer and not copied, so the name must outlive the object, as string literals
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

using KeyValueStoreDefaultPath = TempDirTest;

TEST_F(KeyValueStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    // Both variables are saved before either is changed and put back at scope end, even if a check
    // leaves the test early.
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    home.Set((dir_ / "home").string());

    xdg.Set((dir_ / "xdg").string());
    EXPECT_EQ(KeyValueStore::DefaultSavePath(), (dir_ / "xdg" / "fortmerge" / "save.db").string());
    // Asking for the path also creates the directory. Open needs this, because it does not make
    // missing parents itself.
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "fortmerge"));

    const std::string fallback =
        (dir_ / "home" / ".local" / "share" / "fortmerge" / "save.db").string();
    xdg.Set("relative/dir");  // not absolute, so ignored
    EXPECT_EQ(KeyValueStore::DefaultSavePath(), fallback);
    xdg.Unset();
    EXPECT_EQ(KeyValueStore::DefaultSavePath(), fallback);
    EXPECT_TRUE(fs::is_directory(fs::path(fallback).parent_path()));
    EXPECT_TRUE(OpenOrFail(fallback));
}

}  // namespace
}  // namespace engine
