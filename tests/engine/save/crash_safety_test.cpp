// The save store under SIGKILL: a writer process acknowledges each write once the store returned
// it, and is killed at seeded random moments, round after round on the same file. Everything it
// acknowledged must be in the file afterwards, deletes included, and every two-key transaction
// must be there whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/save/key_value_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Key(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Op i of the writer; the kind of write cycles with i so every kind meets a kill.
bool Write(KeyValueStore& store, int i) {
    switch (i % 4) {
        case 0: {
            KeyValueStore::Transaction t(store);
            return store.SetInt(Key("a", i), i) && store.SetString(Key("b", i), Key("v", i)) &&
                   t.Commit();
        }
        case 1:
            return store.SetFloat(Key("f", i), static_cast<float>(i) + 0.5f);
        case 2:
            return store.SetString(Key("s", i), std::string(static_cast<size_t>(i % 97), 'x'));
        default:
            return store.SetInt(Key("d", i), i) && store.DeleteKey(Key("d", i));
    }
}

// Whether op i's effect is in the store; for transactions also that it is not half there.
::testing::AssertionResult Holds(const KeyValueStore& store, int i) {
    auto fail = [i](const char* what) {
        return ::testing::AssertionFailure() << "op " << i << ": " << what;
    };
    switch (i % 4) {
        case 0:
            if (store.GetInt(Key("a", i), -1) != i) return fail("transaction lost");
            if (store.GetString(Key("b", i)) != Key("v", i)) return fail("transaction torn");
            break;
        case 1:
            if (store.GetFloat(Key("f", i)) != static_cast<float>(i) + 0.5f)
                return fail("float lost");
            break;
        case 2:
            if (!store.HasKey(Key("s", i)) ||
                store.GetString(Key("s", i)) != std::string(static_cast<size_t>(i % 97), 'x'))
                return fail("string lost");
            break;
        default:
            if (store.HasKey(Key("d", i))) return fail("deleted key came back");
    }
    return ::testing::AssertionSuccess();
}

TEST(SaveCrashSafety, AcknowledgedWritesSurviveSigkillAtRandomMoments) {
    std::string pattern = (fs::temp_directory_path() / "fortmerge-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string path = (dir / "save.db").string();
    LogCapture log;

    std::mt19937 rng(20240611);
    constexpr int kRounds = 24;
    int next = 0;  // the first op of the coming round
    std::vector<int> acknowledged;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Log::SetStderr(false);
            auto opened = KeyValueStore::Open(path);
            if (!opened) ::_exit(2);
            for (int i = next; i < next + 1000000; ++i) {
                if (!Write(*opened.store, i)) ::_exit(3);
                // A checkpoint now and then, so kills land inside one too.
                if (i % 64 == 63 && !opened.store->Flush()) ::_exit(4);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // Kill after a random number of acknowledgements, then a random pause within the next
        // write or so.
        const int killAfter = std::uniform_int_distribution<int>(1, 160)(rng);
        const int pauseMicros = std::uniform_int_distribution<int>(0, 400)(rng);
        int got = 0, value = 0;
        while (got < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) {
            acknowledged.push_back(value);
            ++got;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &value, sizeof value) == sizeof value)
            acknowledged.push_back(value);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended with "
                                         << status << " (it failed to open or to write)";
        ASSERT_GE(got, killAfter) << "round " << round;

        auto reopened = KeyValueStore::Open(path);
        ASSERT_TRUE(reopened) << reopened.error;
        EXPECT_EQ(reopened.warning, "");
        for (int i : acknowledged)
            ASSERT_TRUE(Holds(*reopened.store, i)) << "round " << round;
        // Past the last acknowledgement a write may have committed unreported, or been cut
        // off; a transaction is still never half there.
        for (int i = acknowledged.back() + 1; i <= acknowledged.back() + 8; ++i) {
            if (i % 4 != 0) continue;
            EXPECT_EQ(reopened.store->HasKey(Key("a", i)), reopened.store->HasKey(Key("b", i)))
                << "op " << i;
        }
        next = acknowledged.back() + 1;
    }
    EXPECT_GE(acknowledged.size(), static_cast<size_t>(kRounds));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine
