// The persistent save store: int, float and string values by key in one SQLite file.
// Every read goes to the database and every write is committed at once, so saved state
// survives the process being killed at any moment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore;

struct KeyValueStoreOpenResult {
    std::unique_ptr<KeyValueStore> store;  // null when the file could not be opened
    std::string error;                     // why store is null
    std::string warning;                   // set (and logged) when a corrupt save was moved aside
    explicit operator bool() const { return store != nullptr; }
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

    // ":memory:" opens a private in-memory store. A file that is not a database, fails the
    // integrity check or has an unusable table is renamed to "<path>.corrupt-<timestamp>"
    // (with its -wal and -shm) and a fresh store is created; a file that cannot be opened
    // or written (missing directory, permissions, locked) is left alone and gives an error.
    static OpenResult Open(const std::string& path);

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
