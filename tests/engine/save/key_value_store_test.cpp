#include "engine/save/key_value_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::unique_ptr<KeyValueStore> OpenOrFail(const std::string& path) {
    auto result = KeyValueStore::Open(path);
    EXPECT_TRUE(result) << result.error;
    EXPECT_EQ(result.warning, "");
    return std::move(result.store);
}

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fortmerge-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
    LogCapture log_;
};

// --- values ---------------------------------------------------------------------------------

TEST(KeyValueStoreValues, MissingKeysGiveTheDefault) {
    auto store = OpenOrFail(":memory:");
    EXPECT_EQ(store->GetInt("a"), 0);
    EXPECT_EQ(store->GetInt("a", -7), -7);
    EXPECT_EQ(store->GetFloat("a", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("a", "none"), "none");
    EXPECT_FALSE(store->HasKey("a"));
}

TEST(KeyValueStoreValues, EachTypeRoundTripsExactly) {
    auto store = OpenOrFail(":memory:");
    ASSERT_TRUE(store->SetInt("max", INT_MAX));
    ASSERT_TRUE(store->SetInt("min", INT_MIN));
    ASSERT_TRUE(store->SetFloat("tenth", 0.1f));
    ASSERT_TRUE(store->SetFloat("neg", -1234.5678f));
    ASSERT_TRUE(store->SetString("empty", ""));
    ASSERT_TRUE(store->SetString("text", "Kästle ⚔"));
    ASSERT_TRUE(store->SetString("nul", "a\0b"s));

    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store->GetFloat("neg"), -1234.5678f);
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("text"), "Kästle ⚔");
    EXPECT_EQ(store->GetString("nul"), "a\0b"s);
}

TEST(KeyValueStoreValues, ReadingAnotherTypeConverts) {
    auto store = OpenOrFail(":memory:");
    store->SetInt("int", 7);
    store->SetFloat("float", 2.9f);
    store->SetFloat("negFloat", -2.9f);
    store->SetFloat("huge", 1e20f);
    store->SetFloat("tiny", -1e20f);
    store->SetString("numeric", "12");
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ(store->GetFloat("int"), 7.0f);
    EXPECT_EQ(store->GetInt("float"), 2);  // truncates toward zero
    EXPECT_EQ(store->GetInt("negFloat"), -2);
    EXPECT_EQ(store->GetInt("huge"), INT_MAX);
    EXPECT_EQ(store->GetInt("tiny"), INT_MIN);
    EXPECT_EQ(store->GetInt("numeric", -1), -1);
    EXPECT_EQ(store->GetFloat("numeric", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetFloat("nan", 4.0f), 4.0f);
    EXPECT_EQ(store->GetInt("nan", 4), 4);
}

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
    EXPECT_TRUE(store->DeleteKey("a"));  // deleting a missing key is fine
    EXPECT_TRUE(store->HasKey("b"));
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("a", 2);  // still usable afterwards
    EXPECT_EQ(store->GetInt("a"), 2);
}

TEST(KeyValueStoreValues, KeysAreDataNotSql) {
    auto store = OpenOrFail(":memory:");
    const std::vector<std::string> keys = {
        "", "Powerup_3_Level", "it's", "a\"b", "x'; DROP TABLE kv; --", "%", "_", "Steps{0}"};
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int>(i) + 100);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), int(i) + 100) << keys[i];
    store->DeleteKey("%");
    EXPECT_TRUE(store->HasKey("_"));  // no LIKE-style matching
    EXPECT_FALSE(store->HasKey("Powerup_3_Leve"));
}

// --- files and transactions -----------------------------------------------------------------

using KeyValueStoreFile = TempDirTest;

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
    const std::string wal = path_ + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(KeyValueStoreFile, EveryReadSeesWritesOfAnotherConnection) {
    auto writer = OpenOrFail(path_);
    auto reader = OpenOrFail(path_);
    writer->SetInt("Coins", 10);
    EXPECT_EQ(reader->GetInt("Coins"), 10);
    writer->SetInt("Coins", 20);
    EXPECT_EQ(reader->GetInt("Coins"), 20);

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
        KeyValueStore::Transaction t(*store);
        store->SetInt("changed", 2);
        store->DeleteKey("deleted");
        store->SetString("added", "x");
        EXPECT_EQ(store->TransactionDepth(), 1);
    }  // not committed
    EXPECT_EQ(store->TransactionDepth(), 0);
    store.reset();
    store = OpenOrFail(path_);
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_EQ(store->GetInt("changed"), 1);
    EXPECT_EQ(store->GetInt("deleted"), 1);
    EXPECT_FALSE(store->HasKey("added"));

    store->BeginTransaction();
    store->DeleteAll();
    ASSERT_TRUE(store->Rollback());
    EXPECT_EQ(store->GetInt("kept"), 1);
}

TEST_F(KeyValueStoreFile, CommittedTransactionPersists) {
    {
        auto store = OpenOrFail(path_);
        KeyValueStore::Transaction t(*store);
        store->SetInt("GridCount", 4);
        store->SetInt("StartingBalls", 7);
        ASSERT_TRUE(t.Commit());
        EXPECT_FALSE(t.Commit());  // only once
    }
    auto store = OpenOrFail(path_);
    EXPECT_EQ(store->GetInt("GridCount"), 4);
    EXPECT_EQ(store->GetInt("StartingBalls"), 7);
}

TEST_F(KeyValueStoreFile, NestedTransactions) {
    auto store = OpenOrFail(path_);
    store->BeginTransaction();
    store->SetInt("outer", 1);
    {
        KeyValueStore::Transaction inner(*store);
        store->SetInt("inner", 1);
        EXPECT_EQ(store->TransactionDepth(), 2);
    }  // inner rolled back, outer still open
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
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Rollback());
    EXPECT_TRUE(log_.ContainsSubstring("commit without a transaction"));
    store->BeginTransaction();
    store->SetInt("uncommitted", 1);
    EXPECT_FALSE(store->Flush());
    store.reset();  // closing drops the open transaction
    store = OpenOrFail(path_);
    EXPECT_FALSE(store->HasKey("uncommitted"));
}

// A writer reports each value only after its write returned; whatever it reported before it was
// killed must be in the file, and each two-key transaction must be all there or not at all.
TEST_F(KeyValueStoreFile, CommittedWritesSurviveSigkill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Log::SetStderr(false);
        auto result = KeyValueStore::Open(path_);
        if (!result) ::_exit(2);
        KeyValueStore& store = *result.store;
        for (int i = 0; i < 1000000; ++i) {
            bool ok;
            if (i % 3 == 0) {
                KeyValueStore::Transaction t(store);
                ok = store.SetInt("a" + std::to_string(i), i) &&
                     store.SetString("b" + std::to_string(i), std::to_string(i)) && t.Commit();
            } else {
                ok = store.SetFloat("k" + std::to_string(i), static_cast<float>(i) + 0.5f);
            }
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
    while (::read(fds[0], &value, sizeof value) == sizeof value)
        reported.push_back(value);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
    ASSERT_GE(reported.size(), 400u);

    auto store = OpenOrFail(path_);
    for (int i : reported) {
        if (i % 3 == 0) {
            ASSERT_EQ(store->GetInt("a" + std::to_string(i), -1), i);
            ASSERT_EQ(store->GetString("b" + std::to_string(i)), std::to_string(i));
        } else {
            ASSERT_EQ(store->GetFloat("k" + std::to_string(i)), static_cast<float>(i) + 0.5f);
        }
    }
    // Beyond the last report lie writes that may have committed unreported, or been cut off.
    for (int i = 0; i <= reported.back() + 30; i += 3)
        EXPECT_EQ(store->HasKey("a" + std::to_string(i)), store->HasKey("b" + std::to_string(i)));
}

// --- damaged or unusable files --------------------------------------------------------------

using KeyValueStoreRecovery = TempDirTest;

void WriteBytes(const std::string& path, const std::string& bytes, std::streamoff at = -1) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary |
                             (at < 0 ? std::ios::trunc : std::ios::openmode{}));
    if (at >= 0) f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(KeyValueStoreRecovery, GarbageFileIsMovedAsideAndAFreshStoreOpens) {
    const std::string garbage = "this is not a save file\n" + std::string(5000, '\x7f');
    WriteBytes(path_, garbage);

    auto result = KeyValueStore::Open(path_);
    ASSERT_TRUE(result) << result.error;
    const std::string prefix =
        "save file " + path_ + " is corrupt; moved to " + path_ + ".corrupt-";
    EXPECT_EQ(result.warning.rfind(prefix, 0), 0u) << result.warning;
    EXPECT_NE(result.warning.find("; starting fresh"), std::string::npos);
    EXPECT_TRUE(log_.Contains(result.warning));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);

    auto names = DirEntries();
    std::string moved;
    for (auto& n : names)
        if (n.find(".corrupt-") != std::string::npos) moved = (dir_ / n).string();
    ASSERT_NE(moved, "");
    EXPECT_NE(result.warning.find(moved + "; starting fresh"), std::string::npos);
    EXPECT_EQ(ReadBytes(moved), garbage);

    EXPECT_FALSE(result.store->HasKey("Coins"));
    result.store->SetInt("Coins", 3);
    result.store.reset();
    EXPECT_EQ(OpenOrFail(path_)->GetInt("Coins"), 3);
}

TEST_F(KeyValueStoreRecovery, SecondCorruptFileDoesNotOverwriteTheFirst) {
    WriteBytes(path_, std::string(600, 'A'));
    ASSERT_TRUE(KeyValueStore::Open(path_));
    std::remove(path_.c_str());
    WriteBytes(path_, std::string(600, 'B'));
    ASSERT_TRUE(KeyValueStore::Open(path_));

    std::vector<std::string> contents;
    for (auto& n : DirEntries())
        if (n.find(".corrupt-") != std::string::npos && n.find("-wal") == std::string::npos &&
            n.find("-shm") == std::string::npos)
            contents.push_back(ReadBytes((dir_ / n).string()));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{std::string(600, 'A'), std::string(600, 'B')}));
}

TEST_F(KeyValueStoreRecovery, DamagedPagesFailTheIntegrityCheck) {
    {
        auto store = OpenOrFail(path_);
        KeyValueStore::Transaction t(*store);
        for (int i = 0; i < 2000; ++i)
            store->SetString("key" + std::to_string(i), std::string(40, 'v'));
        t.Commit();
        store->Flush();
    }
    ASSERT_GT(fs::file_size(path_), 3 * 4096u);
    WriteBytes(path_, std::string(4096, '\xff'), 2 * 4096);  // a page in the middle

    auto result = KeyValueStore::Open(path_);
    ASSERT_TRUE(result) << result.error;
    EXPECT_NE(result.warning.find("is corrupt; moved to"), std::string::npos) << result.warning;
    EXPECT_FALSE(result.store->HasKey("key5"));
}

TEST_F(KeyValueStoreRecovery, EmptyFileIsAFreshStore) {
    WriteBytes(path_, "");
    auto result = KeyValueStore::Open(path_);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.warning, "");
}

TEST_F(KeyValueStoreRecovery, UnopenablePathIsAnErrorAndTouchesNothing) {
    fs::create_directory(path_);  // a directory where the file should be
    auto result = KeyValueStore::Open(path_);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error.rfind("cannot open save file " + path_ + ": ", 0), 0u) << result.error;
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"save.db"});

    const std::string missingDir = (dir_ / "no" / "such" / "save.db").string();
    result = KeyValueStore::Open(missingDir);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(missingDir), std::string::npos);
    EXPECT_TRUE(log_.Contains(result.error));
}

TEST_F(KeyValueStoreRecovery, ReadOnlyOrUnreadableFileIsAnError) {
    OpenOrFail(path_)->SetInt("Coins", 5);
    // Root reads and writes whatever the permissions say, and the suite runs as root in CI: the
    // checks run in a child that first drops to an unprivileged user owning the directory.
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        ::chmod(path_.c_str(), 0444);
        if (::access(path_.c_str(), W_OK) == 0) ::_exit(3);
        auto result = KeyValueStore::Open(path_);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("read-only"), std::string::npos) << result.error;
        ::chmod(path_.c_str(), 0);
        result = KeyValueStore::Open(path_);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error.rfind("cannot open save file " + path_, 0), 0u) << result.error;
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"save.db"});
        ::chmod(path_.c_str(), 0644);
        EXPECT_EQ(OpenOrFail(path_)->GetInt("Coins"), 5);
        std::fflush(nullptr);  // the failures above, before _exit drops the buffers
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
    const int code = WEXITSTATUS(status);
    EXPECT_NE(code, 1) << "a check in the child failed (its lines are above)";
    EXPECT_NE(code, 2) << "could not drop to user " << kNobody;
    EXPECT_NE(code, 3) << "the read-only file stayed writable: permissions are not enforced";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"save.db"});
}

// --- default location -----------------------------------------------------------------------

class ScopedEnv {
  public:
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
    const char* name_;
    std::optional<std::string> old_;
};

using KeyValueStoreDefaultPath = TempDirTest;

TEST_F(KeyValueStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    home.Set((dir_ / "home").string());

    xdg.Set((dir_ / "xdg").string());
    EXPECT_EQ(KeyValueStore::DefaultSavePath(), (dir_ / "xdg" / "fortmerge" / "save.db").string());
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
