// The persistent save store: int, float and string values by key in one SQLite file.
// Every read goes to the database and every write is committed at once, so saved state
// survives the process being killed at any moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore;

struct KeyValueStoreOpenResult {
    std::unique_ptr<KeyValueStore> store;  // null when the file could not be opened
    std::string error;                     // why store is null
    // With error: the file is there but is not a usable save (not a database, damaged, or the
    // database of something else), and was left as it was.
    bool refused = false;
    // Set (and logged) when a damaged save was moved aside and its readable rows recovered.
    std::string warning;
    std::string movedTo;  // where the damaged file was moved
    int recovered = 0;    // values carried over from it into the new store
    explicit operator bool() const { return store != nullptr; }
};

// What Open does with a file that is there but is not a usable save.
enum class DamagedSave {
    // Leaves it untouched and answers an error: a file someone named need not be ours.
    Refuse,
    // Moves it (with its -wal and -shm) to "<path>.corrupt-<timestamp>", and starts a new store
    // holding every value that can still be read from it: the player's own save.
    Recover,
};

// Type conversions on read: ints are stored as 64-bit, floats as doubles. GetFloat of an int
// key gives the int as a float; GetInt of a float key truncates toward zero (clamped to the int
// range). A string key read as a number, or a number key read as a string, gives the default.
// A float NaN cannot be stored and reads back as the default.
//
// Not thread-safe: use one store from one thread (the game's main loop).
class KeyValueStore {
  public:
    using OpenResult = KeyValueStoreOpenResult;

    // ":memory:" opens a private in-memory store. A missing or empty file becomes a new store.
    // A file that is not a database, fails the integrity check, holds tables of something else
    // or has an unusable table is refused or recovered as `damaged` says; a file that cannot
    // be opened or written (missing directory, permissions, locked) is left alone and gives an
    // error. Nothing is written to a file before it has passed those checks.
    static OpenResult Open(const std::string& path, DamagedSave damaged = DamagedSave::Refuse);

    // $XDG_DATA_HOME/fortmerge/save.db, else ~/.local/share/fortmerge/save.db. Creates the
    // directory when it can; if that fails, Open on the path reports why.
    static std::string DefaultSavePath();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Writes return false (and log an error) when the database refuses them.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // One stored value exactly as the database holds it (ints are 64-bit, floats doubles).
    struct Entry {
        enum class Type : uint8_t { Int = 1, Float = 2, Text = 3 };
        std::string key;
        Type type = Type::Int;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
        bool operator==(const Entry&) const = default;
    };
    // Every value, in key order (a copy of the whole store, for a replay of what it held).
    std::vector<Entry> Entries() const;
    // Writes one entry as it is, type and all; false (logged) when the database refuses.
    bool SetEntry(const Entry& entry);

    // Moves committed writes from the write-ahead log into the main file. Writes are already
    // durable without it; call it at natural pauses (leaving a scene, quitting).
    bool Flush();

    // Groups several writes into one commit. Transactions nest: an inner Rollback undoes only
    // the writes since its BeginTransaction; nothing reaches the file until the outermost Commit.
    bool BeginTransaction();
    bool Commit();
    bool Rollback();
    int TransactionDepth() const;

    const std::string& Path() const;

    // The first write, delete or commit the database refused since the store opened (its
    // logged line), or "" while none has: progress since then may not be kept.
    const std::string& WriteError() const;

    // Begins on construction and rolls back on destruction unless committed.
    class Transaction {
      public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        bool Commit();
        void Rollback();

      private:
        KeyValueStore& store_;
        bool active_;
    };

    struct Impl;  // opaque; keeps SQLite out of this header

  private:
    explicit KeyValueStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
