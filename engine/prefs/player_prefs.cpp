#include "engine/prefs/player_prefs.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"

#include <pthread.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// Stored type tags; they are part of the file format.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<std::int32_t, float, std::string>;

struct Row {
    std::string key;
    Value value;
};

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Reads every row of the table; stops at the first error. Rows of an unknown type or with a
// value that does not fit are skipped and counted.
int ReadRows(sqlite3* db, std::vector<Row>& rows, int& skipped, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        int type = sqlite3_column_int(stmt, 1);
        int valueType = sqlite3_column_type(stmt, 2);
        if (type == kInt && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                ++skipped;
                continue;
            }
            rows.push_back(Row{std::move(key), Value(static_cast<std::int32_t>(v))});
        } else if (type == kFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            rows.push_back(Row{std::move(key), Value(static_cast<float>(sqlite3_column_double(stmt, 2)))});
        } else if (type == kFloat && valueType == SQLITE_NULL) {
            // The database keeps a NaN as NULL.
            rows.push_back(Row{std::move(key), Value(std::numeric_limits<float>::quiet_NaN())});
        } else if (type == kString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            std::string value(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
            rows.push_back(Row{std::move(key), Value(std::move(value))});
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

class Store {
public:
    // --- values -----------------------------------------------------------------------------

    template <class T>
    std::optional<T> Get(std::string_view key) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    void Set(std::string_view key, Value value) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        std::string k(key);
        pending_[k] = value;
        values_[std::move(k)] = std::move(value);
    }

    bool Has(std::string_view key) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        return values_.find(key) != values_.end();
    }

    void Delete(std::string_view key) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        auto it = values_.find(key);
        if (it == values_.end()) return;
        values_.erase(it);
        pending_[std::string(key)] = std::nullopt;
    }

    void DeleteAll() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        values_.clear();
        pending_.clear();
        pendingDeleteAll_ = true;
    }

    void Commit() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        CommitLocked();
    }

    // --- opening and closing ----------------------------------------------------------------

    bool Open(const std::string& path) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return OpenLocked(path);
    }

    void Close() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        CloseLocked();
    }

    std::string Path() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return db_ ? path_ : std::string();
    }

    // In a forked child the parent's connection must not be used or closed: forget it.
    void ForgetAfterFork() {
        db_ = nullptr;
        upsert_ = nullptr;
        remove_ = nullptr;
        open_ = false;
        path_.clear();
        values_.clear();
        pending_.clear();
        pendingDeleteAll_ = false;
    }

private:
    void EnsureOpenLocked() {
        if (!open_) OpenLocked(PlayerPrefs::DefaultPath());
    }

    bool OpenLocked(const std::string& path) {
        CloseLocked();
        InstallHooksLocked();
        open_ = true;
        path_ = path;

        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);

        std::vector<Row> rows;
        std::string error;
        int rc = TryOpenLocked(path, rows, error);
        if (rc == SQLITE_OK) {
            LoadLocked(rows);
            return true;
        }
        if (IsBusy(rc)) {
            Debug::LogError("PlayerPrefs: the store " + path + " is in use by another process (" + error +
                            "); keeping preferences in memory only for this run");
            return false;
        }

        // Corrupt or unopenable: keep what still reads, move the files aside, start afresh.
        std::vector<Row> salvaged = std::move(rows);
        bool existed = fs::exists(path, ec);
        std::string aside;
        if (existed) {
            aside = AsideName(path);
            fs::rename(path, aside, ec);
            if (ec) {
                Debug::LogError("PlayerPrefs: the store " + path + " cannot be opened (" + error +
                                ") nor moved aside (" + ec.message() + "); keeping preferences in memory only");
                return false;
            }
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
            }
        }
        std::vector<Row> fresh;
        std::string freshError;
        if (TryOpenLocked(path, fresh, freshError) != SQLITE_OK) {
            Debug::LogError("PlayerPrefs: cannot open the store " + path + " (" + error +
                            (existed ? "; moved aside to " + aside : std::string()) + ", and a fresh one fails: " +
                            freshError + "); keeping preferences in memory only");
            path_.clear();
            LoadLocked(salvaged);
            return false;
        }
        std::string message = "PlayerPrefs: the store " + path + " is corrupt or cannot be opened (" + error + ")";
        if (existed) message += "; moved aside to " + aside;
        message += "; started a fresh store";
        if (!salvaged.empty()) message += " with the " + std::to_string(salvaged.size()) + " values that still read";
        Debug::LogError(message);
        LoadLocked(fresh);
        for (Row& row : salvaged) {
            pending_[row.key] = row.value;
            values_[row.key] = std::move(row.value);
        }
        CommitLocked();
        return true;
    }

    // Opens the database, checks it and reads its rows. On failure the connection is closed,
    // and rows holds whatever could be read before the failure.
    int TryOpenLocked(const std::string& path, std::vector<Row>& rows, std::string& error) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto fail = [&](int code) {
            if (error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            if (db) sqlite3_close_v2(db);
            return code == SQLITE_OK ? SQLITE_ERROR : code;
        };
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 250);

        // WAL with NORMAL sync: each commit is safe against a crash of the process; the log is
        // folded into the database as it grows.
        std::string mode;
        rc = sqlite3_exec(
            db, "PRAGMA journal_mode=WAL",
            [](void* out, int, char** values, char**) {
                if (values[0]) *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &mode, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        if (mode != "wal") Debug::LogWarning("PlayerPrefs: " + path + " runs in journal mode " + mode + ", not WAL");
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);

        std::string check;
        rc = sqlite3_exec(
            db, "PRAGMA quick_check",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                if (!text.empty()) text += "; ";
                for (const char* c = values[0] ? values[0] : ""; *c; ++c) text.push_back(*c == '\n' ? ' ' : *c);
                return 0;
            },
            &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        if (check != "ok") {
            int skipped = 0;
            std::string ignored;
            ReadRows(db, rows, skipped, ignored);
            error = "integrity check: " + check.substr(0, 300);
            return fail(SQLITE_CORRUPT);
        }

        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS prefs ("
                          " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value"
                          ") WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        int skipped = 0;
        rc = ReadRows(db, rows, skipped, error);
        if (rc != SQLITE_OK) return fail(rc);
        if (skipped > 0) {
            Debug::LogWarning("PlayerPrefs: skipped " + std::to_string(skipped) + " unreadable values in " + path);
        }

        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        rc = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove,
                                    nullptr);
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(upsert);
            return fail(rc);
        }
        db_ = db;
        upsert_ = upsert;
        remove_ = remove;
        return SQLITE_OK;
    }

    void LoadLocked(std::vector<Row>& rows) {
        values_.clear();
        pending_.clear();
        pendingDeleteAll_ = false;
        for (Row& row : rows) values_[std::move(row.key)] = std::move(row.value);
    }

    void CloseLocked() {
        if (!open_) return;
        CommitLocked();
        CloseConnectionLocked();
        open_ = false;
        path_.clear();
        values_.clear();
        pending_.clear();
        pendingDeleteAll_ = false;
    }

    void CloseConnectionLocked() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        upsert_ = remove_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Writes the pending changes in one transaction; on failure rolls back and says why.
    int ApplyLocked(std::string& error) {
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return rc;
        }
        if (pendingDeleteAll_) {
            rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        }
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
            const std::string& key = it->first;
            sqlite3_stmt* stmt = it->second ? upsert_ : remove_;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it->second) {
                const Value& v = *it->second;
                if (auto* i = std::get_if<std::int32_t>(&v)) {
                    sqlite3_bind_int(stmt, 2, kInt);
                    sqlite3_bind_int(stmt, 3, *i);
                } else if (auto* f = std::get_if<float>(&v)) {
                    sqlite3_bind_int(stmt, 2, kFloat);
                    sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
                } else {
                    const std::string& s = std::get<std::string>(v);
                    sqlite3_bind_int(stmt, 2, kString);
                    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
            }
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    void CommitLocked() {
        if (pending_.empty() && !pendingDeleteAll_) return;
        if (!db_) {
            // Memory only: nothing to write to.
            pending_.clear();
            pendingDeleteAll_ = false;
            return;
        }
        std::string error;
        int rc = ApplyLocked(error);
        if (rc == SQLITE_OK) {
            pending_.clear();
            pendingDeleteAll_ = false;
            if (failing_) Debug::Log("PlayerPrefs: saving works again");
            failing_ = false;
            return;
        }
        // Busy, full disk, I/O error: keep the changes and try again next frame; say so once.
        // A file damaged under a running game is found and moved aside when it is next opened.
        if (!failing_) {
            Debug::LogError("PlayerPrefs: cannot save to " + path_ + " (" + error + "); will retry");
        }
        failing_ = true;
    }

    void InstallHooksLocked() {
        if (hooksInstalled_) return;
        hooksInstalled_ = true;
        AddFrameHook(FramePhase::EndOfFrame, [this] { Commit(); });
        AddFrameHook(FramePhase::ApplicationPause, [this] { Commit(); });
        AddFrameHook(FramePhase::ApplicationQuit, [this] { Commit(); });
        // Builds the log's state before registering, so the log outlives the exit handler.
        Debug::RemoveListener(0);
        std::atexit([] { TheStore().Close(); });
        pthread_atfork(nullptr, nullptr, [] { TheStore().ForgetAfterFork(); });
    }

public:
    static Store& TheStore() {
        // Never destroyed: the exit handler closes it.
        static Store* store = new Store;
        return *store;
    }

private:
    // Recursive: a log listener may read preferences while the store logs.
    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool open_ = false;  // Open has run (a database or memory only backs the values)
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: deleted
    bool pendingDeleteAll_ = false;
    bool failing_ = false;
    bool hooksInstalled_ = false;
};

Store& S() { return Store::TheStore(); }

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return S().Get<std::int32_t>(key).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return S().Get<float>(key).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto v = S().Get<std::string>(key)) return *v;
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { S().Set(key, Value(static_cast<std::int32_t>(value))); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { S().Set(key, Value(value)); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { S().Set(key, Value(std::string(value))); }
bool PlayerPrefs::HasKey(std::string_view key) { return S().Has(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { S().Delete(key); }
void PlayerPrefs::DeleteAll() { S().DeleteAll(); }
void PlayerPrefs::Save() { S().Commit(); }
bool PlayerPrefs::Open(const std::string& path) { return S().Open(path); }
void PlayerPrefs::Close() { S().Close(); }
std::string PlayerPrefs::path() { return S().Path(); }

std::string PlayerPrefs::DefaultPath() {
    return (fs::path(Application::persistentDataPath()) / kFileName).string();
}

}  // namespace engine
