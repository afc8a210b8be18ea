#include "engine/prefs/player_prefs.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_salvage.h"

#include <pthread.h>
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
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

constexpr const char* kTable = "prefs";

bool IsBusy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The codes that prove the file itself is damaged. Every other failure (a full disk, an I/O
// error, a read-only file or folder, a log file that cannot be opened) may pass, and never
// costs the file its place.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A stored row as a value of its type; nothing for an unknown type or a value that does not
// fit it.
std::optional<Value> ToValue(std::int64_t type, const prefs::StoredValue& v) {
    using Kind = prefs::StoredValue::Kind;
    if (type == kInt && v.kind == Kind::Integer) {
        if (v.integer < std::numeric_limits<std::int32_t>::min() || v.integer > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return Value(static_cast<std::int32_t>(v.integer));
    }
    if (type == kFloat && v.kind == Kind::Real) return Value(static_cast<float>(v.real));
    if (type == kFloat && v.kind == Kind::Integer) return Value(static_cast<float>(v.integer));
    // The database keeps a NaN as NULL.
    if (type == kFloat && v.kind == Kind::Null) return Value(std::numeric_limits<float>::quiet_NaN());
    if (type == kString && (v.kind == Kind::Text || v.kind == Kind::Blob)) return Value(v.text);
    return std::nullopt;
}

prefs::StoredValue ColumnValue(sqlite3_stmt* stmt, int column) {
    prefs::StoredValue v;
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            v.kind = prefs::StoredValue::Kind::Integer;
            v.integer = sqlite3_column_int64(stmt, column);
            break;
        case SQLITE_FLOAT:
            v.kind = prefs::StoredValue::Kind::Real;
            v.real = sqlite3_column_double(stmt, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            v.kind = sqlite3_column_type(stmt, column) == SQLITE_TEXT ? prefs::StoredValue::Kind::Text
                                                                       : prefs::StoredValue::Kind::Blob;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            v.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            break;
        }
        default:
            break;
    }
    return v;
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
        std::optional<Value> value = ToValue(sqlite3_column_int64(stmt, 1), ColumnValue(stmt, 2));
        if (value)
            rows.push_back(Row{std::move(key), std::move(*value)});
        else
            ++skipped;
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Every row that still reads in a damaged file, stepping over unreadable rows and pages.
std::vector<Row> SalvageRows(const std::string& path) {
    std::vector<Row> rows;
    for (prefs::StoredRow& row : prefs::SalvageRows(path, kTable)) {
        if (std::optional<Value> value = ToValue(row.type, row.value)) rows.push_back(Row{std::move(row.key), std::move(*value)});
    }
    return rows;
}

// A URI naming the file, for the read-only fallbacks.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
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
        if (const T* v = std::get_if<T>(&it->second.value)) return *v;
        return std::nullopt;
    }

    // One lookup; the key is copied only when it is new.
    void Set(std::string_view key, Value value) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
        it->second.value = std::move(value);
        MarkChanged(*it);
        if (!deleted_.empty()) {
            auto d = deleted_.find(key);
            if (d != deleted_.end()) deleted_.erase(d);
        }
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
        if (it->second.changed) changed_.erase(std::find(changed_.begin(), changed_.end(), &*it));
        values_.erase(it);
        deleted_.emplace(key);
    }

    void DeleteAll() {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        EnsureOpenLocked();
        values_.clear();
        changed_.clear();
        deleted_.clear();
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
        changed_.clear();
        deleted_.clear();
        pendingDeleteAll_ = false;
        retry_ = false;
        health_ = Health::Good;
    }

private:
    // How saving goes; each change is logged once.
    enum class Health {
        Good,        // a writable database, the last commit went in
        Unwritable,  // no writable database for now: running on memory, retrying every commit
        Failing,     // a writable database whose commits fail for now (full disk, I/O error)
    };
    enum class Opened { Ok, Busy, Damaged, Unavailable };
    // A value and whether it changed since the last commit. The changes of a frame are the
    // slots marked changed (listed once each, in the order they first changed) and the keys
    // deleted; a commit writes them and clears the marks.
    struct Slot {
        Value value;
        bool changed = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Values = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void MarkChanged(Values::value_type& entry) {
        if (entry.second.changed) return;
        entry.second.changed = true;
        changed_.push_back(&entry);
    }
    bool HasChangesLocked() const { return !changed_.empty() || !deleted_.empty(); }
    void ForgetChangesLocked() {
        for (Values::value_type* entry : changed_) entry->second.changed = false;
        changed_.clear();
        deleted_.clear();
    }

    void EnsureOpenLocked() {
        if (!open_) OpenLocked(PlayerPrefs::DefaultPath());
    }

    bool OpenLocked(const std::string& path) {
        CloseLocked();
        InstallHooksLocked();
        open_ = true;
        path_ = path;
        health_ = Health::Good;

        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);

        std::vector<Row> rows;
        std::string error;
        switch (OpenWritableLocked(rows, error)) {
            case Opened::Ok:
                LoadLocked(rows);
                return true;
            case Opened::Busy:
                Debug::LogError("PlayerPrefs: the store " + path + " is in use by another process (" + error +
                                "); keeping preferences in memory only for this run");
                return false;
            case Opened::Damaged:
                RecoverLocked(error);
                return db_ != nullptr;
            case Opened::Unavailable:
                break;
        }
        // The file may well be sound but cannot be written now: run on what it holds, keep
        // every change in memory and try again at each commit.
        std::string readError;
        const bool read = ReadOnlyLocked(rows, readError);
        LoadLocked(rows);
        retry_ = true;
        std::string held = read ? "running on the " + std::to_string(rows.size()) + " values read from it"
                                : fs::exists(path, ec) ? "its values cannot be read either (" + readError + ")"
                                                       : "nothing stored there yet";
        EnterLocked(Health::Unwritable, "PlayerPrefs: cannot write the store " + path + " (" + error + "); " + held +
                                            "; keeping preferences in memory only until it can be written, "
                                            "retrying at every commit");
        return false;
    }

    // Opens the database for writing, checks it, and reads its rows. On failure the connection
    // is closed and the result says whether the file is proven damaged.
    Opened OpenWritableLocked(std::vector<Row>& rows, std::string& error) {
        rows.clear();
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto fail = [&](int code) {
            if (error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
            if (db) sqlite3_close_v2(db);
            if (IsBusy(code)) return Opened::Busy;
            return IsDamage(code) ? Opened::Damaged : Opened::Unavailable;
        };
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 250);
        // A file or folder that cannot be written opens read-only without a word: say so.
        if (sqlite3_db_readonly(db, "main") == 1) {
            error = "the file or its folder is read-only";
            return fail(SQLITE_READONLY);
        }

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
        if (mode != "wal") Debug::LogWarning("PlayerPrefs: " + path_ + " runs in journal mode " + mode + ", not WAL");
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
            Debug::LogWarning("PlayerPrefs: skipped " + std::to_string(skipped) + " unreadable values in " + path_);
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
        return Opened::Ok;
    }

    // Reads the values of a file that cannot be written: read-only, then from the database
    // file alone (a log beside it that cannot be opened is left out), then, for a damaged
    // file, whatever still reads in its pages.
    bool ReadOnlyLocked(std::vector<Row>& rows, std::string& error) {
        const std::string immutable = FileUri(path_, "immutable=1");
        for (const std::string* name : std::array<const std::string*, 2>{&path_, &immutable}) {
            rows.clear();
            sqlite3* db = nullptr;
            const int flags = SQLITE_OPEN_READONLY | (name == &immutable ? SQLITE_OPEN_URI : 0);
            int rc = sqlite3_open_v2(name->c_str(), &db, flags, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db, 1);
                sqlite3_busy_timeout(db, 250);
                int skipped = 0;
                rc = ReadRows(db, rows, skipped, error);
            } else {
                error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            }
            if (db) sqlite3_close_v2(db);
            if (rc == SQLITE_OK) return true;
            if (IsDamage(rc)) {
                rows = SalvageRows(path_);
                return true;
            }
        }
        rows.clear();
        return false;
    }

    // The file is proven damaged: every row that still reads goes into a fresh store, under
    // the values held in memory (they are newer), and the damaged file is kept aside.
    void RecoverLocked(const std::string& damage) {
        Values merged;
        if (!pendingDeleteAll_) {
            for (Row& row : SalvageRows(path_)) merged[row.key].value = std::move(row.value);
        }
        for (const auto& [key, slot] : values_) merged[key].value = slot.value;
        for (const std::string& key : deleted_) merged.erase(key);
        // The fresh store gets every value; it is written by the commit below or, should that
        // not be possible yet, by a later one.
        changed_.clear();
        deleted_.clear();
        const std::size_t held = merged.size();
        values_ = std::move(merged);
        for (auto& entry : values_) {
            entry.second.changed = false;
            MarkChanged(entry);
        }
        pendingDeleteAll_ = true;

        std::error_code ec;
        std::string aside;
        if (fs::exists(path_, ec)) {
            aside = AsideName(path_);
            fs::rename(path_, aside, ec);
            if (ec) {
                retry_ = true;
                EnterLocked(Health::Unwritable, "PlayerPrefs: the store " + path_ + " is damaged (" + damage +
                                                    ") and cannot be moved aside (" + ec.message() +
                                                    "); keeping preferences in memory only, retrying at every commit");
                return;
            }
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
            }
        }
        std::string message = "PlayerPrefs: the store " + path_ + " is damaged (" + damage + ")";
        if (!aside.empty()) message += "; moved aside to " + aside;
        std::vector<Row> fresh;
        std::string freshError;
        if (OpenWritableLocked(fresh, freshError) != Opened::Ok) {
            retry_ = true;
            health_ = Health::Unwritable;
            Debug::LogError(message + ", and a fresh store cannot be made (" + freshError +
                            "); keeping preferences in memory only, retrying at every commit");
            return;
        }
        retry_ = false;
        message += "; started a fresh store";
        if (held != 0) message += " with the " + std::to_string(held) + " values that still read";
        Debug::LogError(message);
        CommitLocked();
    }

    // Tries the store for writing again, after a failure that may have passed.
    void RetryLocked() {
        std::vector<Row> rows;
        std::string error;
        switch (OpenWritableLocked(rows, error)) {
            case Opened::Ok: {
                retry_ = false;
                // The file is the base, and the changes made meanwhile go on top of it.
                Values merged;
                if (!pendingDeleteAll_) {
                    for (Row& row : rows) merged[row.key].value = std::move(row.value);
                }
                std::vector<std::string> changedKeys;
                for (Values::value_type* entry : changed_) {
                    merged[entry->first].value = entry->second.value;
                    changedKeys.push_back(entry->first);
                }
                for (const std::string& key : deleted_) merged.erase(key);
                // The changes are still to be written, now into the map they live in.
                changed_.clear();
                values_ = std::move(merged);
                for (const std::string& key : changedKeys) MarkChanged(*values_.find(key));
                return;
            }
            case Opened::Damaged:
                if (!recovering_) {
                    recovering_ = true;
                    RecoverLocked(error);
                    recovering_ = false;
                }
                return;
            case Opened::Busy:
            case Opened::Unavailable:
                return;  // the same state as before, already said
        }
    }

    void LoadLocked(std::vector<Row>& rows) {
        values_.clear();
        changed_.clear();
        deleted_.clear();
        pendingDeleteAll_ = false;
        for (Row& row : rows) values_[std::move(row.key)].value = std::move(row.value);
    }

    void CloseLocked() {
        if (!open_) return;
        CommitLocked();
        if (retry_ || health_ != Health::Good) {
            const std::size_t lost = changed_.size() + deleted_.size();
            if (lost > 0 || pendingDeleteAll_) {
                Debug::LogError("PlayerPrefs: " + std::to_string(lost) + " changes could not be saved to " + path_ +
                                " and end with this run");
            }
        }
        CloseConnectionLocked();
        open_ = false;
        retry_ = false;
        health_ = Health::Good;
        path_.clear();
        values_.clear();
        changed_.clear();
        deleted_.clear();
        pendingDeleteAll_ = false;
    }

    void CloseConnectionLocked() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        upsert_ = remove_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Logs a change of health once; the same state again says nothing.
    void EnterLocked(Health health, const std::string& message) {
        if (health == health_) return;
        health_ = health;
        if (health == Health::Good)
            Debug::Log(message);
        else
            Debug::LogError(message);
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
        for (auto it = deleted_.begin(); rc == SQLITE_OK && it != deleted_.end(); ++it) {
            sqlite3_bind_text(remove_, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            rc = sqlite3_step(remove_);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(remove_);
        }
        for (auto it = changed_.begin(); rc == SQLITE_OK && it != changed_.end(); ++it) {
            const std::string& key = (*it)->first;
            const Value& v = (*it)->second.value;
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (auto* i = std::get_if<std::int32_t>(&v)) {
                sqlite3_bind_int(upsert_, 2, kInt);
                sqlite3_bind_int(upsert_, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(upsert_, 2, kFloat);
                sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(v);
                sqlite3_bind_int(upsert_, 2, kString);
                sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            rc = sqlite3_step(upsert_);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(upsert_);
        }
        // Every row binds all its parameters; the texts bound in place are let go once, here.
        sqlite3_clear_bindings(remove_);
        sqlite3_clear_bindings(upsert_);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    void CommitLocked() {
        if (!db_ && retry_) RetryLocked();
        if (!db_) {
            if (!retry_) {
                // Memory only for this run: nothing to write to.
                ForgetChangesLocked();
                pendingDeleteAll_ = false;
            }
            return;
        }
        // The message is made only when the state changes (not at every frame's commit).
        auto recovered = [this] {
            if (health_ != Health::Good) EnterLocked(Health::Good, "PlayerPrefs: saving to " + path_ + " works again");
        };
        if (!HasChangesLocked() && !pendingDeleteAll_) {
            recovered();
            return;
        }
        std::string error;
        int rc = ApplyLocked(error);
        if ((rc & 0xff) == SQLITE_FULL) {
            // The log cannot grow: fold it into the database, which frees the log's space, and
            // try once more.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            error.clear();
            rc = ApplyLocked(error);
        }
        if (rc == SQLITE_OK) {
            ForgetChangesLocked();
            pendingDeleteAll_ = false;
            recovered();
            return;
        }
        if (IsDamage(rc) && !recovering_) {
            // Damaged under the running game: opening again finds the damage and recovers,
            // the values in memory on top.
            CloseConnectionLocked();
            retry_ = true;
            RetryLocked();
            return;
        }
        // Busy, full disk, I/O error: keep the changes and try again at the next commit.
        EnterLocked(Health::Failing, "PlayerPrefs: cannot save to " + path_ + " (" + error +
                                         "); keeping the changes in memory, retrying at every commit");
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
    Values values_;
    std::vector<Values::value_type*> changed_;    // the slots set since the last commit
    std::set<std::string, std::less<>> deleted_;  // the keys deleted since then (and not set again)
    bool pendingDeleteAll_ = false;
    bool retry_ = false;       // no writable database yet: every commit tries to open one
    bool recovering_ = false;  // a damaged store is being replaced
    Health health_ = Health::Good;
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
