// The settings store on disk: one SQLite file in WAL mode.
//
// Layout: a single table
//     settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval, sval TEXT)
// with `type` one of the SettingType codes below. `fval` deliberately has no
// declared type: a REAL column lets SQLite keep integral values as integers on
// disk, which turns -0.0 into 0.0. NaN cannot be stored as a REAL at all
// (SQLite turns it into NULL), so a NaN keeps its bit pattern in `ival`.
//
// Every change is one autocommit statement, i.e. one small transaction. With
// WAL and synchronous=NORMAL a committed change survives the process dying at
// any point; only a power loss can take back the last few commits. That keeps
// a write in the tens of microseconds, with no fsync per change.
#include "engine/Log.h"
#include "engine/Settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ValueMap = std::map<std::string, SettingValue, std::less<>>;

enum class SettingType : int { Int = 1, Float = 2, String = 3 };

constexpr std::chrono::milliseconds kRetryPause{20};

// Why an open failed, and whether the file itself is to blame.
struct OpenFailure {
    std::string reason;
    // True when the file is unreadable as our store (garbage, damaged, some
    // other database, a directory...). False when the trouble lies elsewhere
    // (locked by another process, no permission, out of memory or space): the
    // file is then left alone.
    bool fileAtFault = true;
};

bool IsEnvironmentalError(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

OpenFailure FailureFrom(sqlite3* db, int code, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return OpenFailure{std::move(reason), !IsEnvironmentalError(code)};
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const char* sql) {
        Finalize();
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    sqlite3_stmt* get() const { return stmt_; }
    // Ready for the next use: the statement is reset and its parameters cleared.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that returns at most one interesting text column in its
// first row (pragmas). `out` receives that text, empty when there is none.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        if (text != nullptr) {
            out.assign(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
        }
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt.get());
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Errors of a change that may go away when it is tried again a little later.
bool IsWorthRetrying(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

// Errors of opening a file the game may not use right now; the file itself
// is not to blame.
bool IsEnvironmentalErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOSPC:
    case EDQUOT:
    case EAGAIN:
    case EINTR:
        return true;
    default:
        return false;
    }
}

int OpenForWriting(const fs::path& file) {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

class SqliteSettingsBackend final : public SettingsBackend {
public:
    SqliteSettingsBackend(fs::path file, const SqliteSettingsOptions& options)
        : file_(std::move(file)), retryBudget_(std::max(options.writeRetryBudget,
                                                        std::chrono::milliseconds(0))),
          openFile_(options.openFile ? options.openFile : OpenForWriting) {}

    ~SqliteSettingsBackend() override { Close(); }

    SqliteSettingsBackend(const SqliteSettingsBackend&) = delete;
    SqliteSettingsBackend& operator=(const SqliteSettingsBackend&) = delete;

    // Opens the file, checks it and reads every row. On failure the
    // connection is closed again and the reason returned.
    std::optional<OpenFailure> Open() {
        std::optional<OpenFailure> failure = OpenAndCheck();
        if (failure) {
            if (db_ != nullptr) {
                // Leave the files exactly as found: no checkpoint of a
                // write-ahead log into a file that failed its checks.
                sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
            Close();
        }
        return failure;
    }

    ValueMap LoadAll() override {
        if (preloaded_) {
            ValueMap values = std::move(*preloaded_);
            preloaded_.reset();
            return values;
        }
        ValueMap values;
        std::string error;
        if (!LoadRows(values, error)) {
            Log::Error("Settings: could not read the store " + file_.string() + " (" + error + ")");
        }
        return values;
    }

    bool Put(const std::string& key, const SettingValue& value) override {
        preloaded_.reset();
        sqlite3_stmt* stmt = put_.get();
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(SettingType::Int));
            sqlite3_bind_int64(stmt, 3, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(SettingType::Float));
            if (std::isnan(*f)) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, f, sizeof bits);
                sqlite3_bind_int64(stmt, 3, bits);
            } else {
                sqlite3_bind_double(stmt, 4, static_cast<double>(*f));
            }
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(stmt, 2, static_cast<int>(SettingType::String));
            sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        return Run(put_, "save", key);
    }

    bool Remove(const std::string& key) override {
        preloaded_.reset();
        sqlite3_bind_text(remove_.get(), 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        return Run(remove_, "delete", key);
    }

    bool RemoveAll() override {
        preloaded_.reset();
        return Run(removeAll_, "delete all keys", {});
    }

private:
    // Whether the game may open the file for writing at all. A refusal by
    // the system (permissions, a read-only file system) is no sign of damage,
    // whereas SQLite reports it like an unreadable file.
    std::optional<OpenFailure> ProbeAccess() {
        errno = 0;
        const int fd = openFile_(file_);
        if (fd >= 0) {
            ::close(fd);
            return std::nullopt;
        }
        const int error = errno;
        if (IsEnvironmentalErrno(error)) {
            return OpenFailure{std::string("cannot open it for writing: ") + std::strerror(error),
                               false};
        }
        // Anything else (a directory in its place, say) is for SQLite to judge.
        return std::nullopt;
    }

    std::optional<OpenFailure> OpenAndCheck() {
        if (auto refused = ProbeAccess()) {
            return refused;
        }
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "open failed");
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, static_cast<int>(retryBudget_.count()));

        // Read-only checks first, so that a file which turns out not to be
        // ours is moved aside exactly as it was found.
        std::string text;
        rc = QueryText(db_, "PRAGMA quick_check", text);
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "check failed");
        }
        if (text != "ok") {
            return OpenFailure{"check failed: " + text, true};
        }
        if (auto failure = CheckLayout()) {
            return failure;
        }

        rc = QueryText(db_, "PRAGMA journal_mode=WAL", text);
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "could not switch to WAL");
        }
        if (text != "wal") {
            Log::Warning("Settings: the store " + file_.string() +
                         " cannot use write-ahead logging (journal mode " + text + ")");
        }
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "could not set synchronous mode");
        }
        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                          "ival INTEGER, fval, sval TEXT)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "could not create the table");
        }

        const std::array<std::pair<Statement*, const char*>, 4> statements{{
            {&put_, "INSERT OR REPLACE INTO settings(key, type, ival, fval, sval) "
                    "VALUES(?1, ?2, ?3, ?4, ?5)"},
            {&remove_, "DELETE FROM settings WHERE key = ?1"},
            {&removeAll_, "DELETE FROM settings"},
            {&loadAll_, "SELECT key, type, ival, fval, sval FROM settings"},
        }};
        for (const auto& [stmt, sql] : statements) {
            rc = stmt->Prepare(db_, sql);
            if (rc != SQLITE_OK) {
                return FailureFrom(db_, rc, "could not prepare a statement");
            }
        }

        ValueMap values;
        std::string error;
        if (!LoadRows(values, error)) {
            return OpenFailure{"could not read the rows: " + error, true};
        }
        preloaded_ = std::move(values);
        return std::nullopt;
    }

    // A file holding our table with other columns, or only tables of its
    // own, belongs to something else: reading it as settings would be wrong.
    std::optional<OpenFailure> CheckLayout() {
        Statement tables;
        int rc = tables.Prepare(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "could not read the schema");
        }
        bool haveSettings = false;
        std::string otherTable;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
            if (name != nullptr && std::strcmp(name, "settings") == 0) {
                haveSettings = true;
            } else if (otherTable.empty() && name != nullptr) {
                otherTable = name;
            }
        }
        if (rc != SQLITE_DONE) {
            return FailureFrom(db_, rc, "could not read the schema");
        }
        if (!haveSettings) {
            if (!otherTable.empty()) {
                return OpenFailure{"it holds the table '" + otherTable + "' and no settings", true};
            }
            return std::nullopt;
        }

        Statement columns;
        rc = columns.Prepare(db_, "SELECT name FROM pragma_table_info('settings')");
        if (rc != SQLITE_OK) {
            return FailureFrom(db_, rc, "could not read the table layout");
        }
        constexpr std::array<const char*, 5> kNeeded{"key", "type", "ival", "fval", "sval"};
        std::array<bool, kNeeded.size()> found{};
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
            for (std::size_t i = 0; i < kNeeded.size(); ++i) {
                if (name != nullptr && std::strcmp(name, kNeeded[i]) == 0) {
                    found[i] = true;
                }
            }
        }
        if (rc != SQLITE_DONE) {
            return FailureFrom(db_, rc, "could not read the table layout");
        }
        for (std::size_t i = 0; i < kNeeded.size(); ++i) {
            if (!found[i]) {
                return OpenFailure{
                    std::string("the settings table has no column '") + kNeeded[i] + "'", true};
            }
        }
        return std::nullopt;
    }

    bool LoadRows(ValueMap& values, std::string& error) {
        sqlite3_stmt* stmt = loadAll_.get();
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string key(keyText != nullptr ? keyText : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            if (auto value = ReadValue(stmt, key)) {
                values.insert_or_assign(std::move(key), std::move(*value));
            }
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok) {
            error = sqlite3_errmsg(db_);
        }
        sqlite3_reset(stmt);
        return ok;
    }

    // The value of the current row, or nothing (with a warning) when the row
    // is not one this code knows how to read.
    std::optional<SettingValue> ReadValue(sqlite3_stmt* stmt, const std::string& key) {
        const int type = sqlite3_column_int(stmt, 1);
        const int ivalType = sqlite3_column_type(stmt, 2);
        const int fvalType = sqlite3_column_type(stmt, 3);
        const char* problem = nullptr;
        switch (static_cast<SettingType>(type)) {
        case SettingType::Int: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (ivalType != SQLITE_INTEGER) {
                problem = "an int without an integer value";
            } else if (v < std::numeric_limits<std::int32_t>::min() ||
                       v > std::numeric_limits<std::int32_t>::max()) {
                problem = "an int out of range";
            } else {
                return SettingValue(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(v));
            }
            break;
        }
        case SettingType::Float:
            if (fvalType == SQLITE_FLOAT || fvalType == SQLITE_INTEGER) {
                return SettingValue(std::in_place_type<float>,
                                    static_cast<float>(sqlite3_column_double(stmt, 3)));
            }
            if (fvalType == SQLITE_NULL && ivalType == SQLITE_INTEGER) {
                const auto bits = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 2));
                float f = 0.0f;
                std::memcpy(&f, &bits, sizeof f);
                return SettingValue(std::in_place_type<float>, f);
            }
            problem = "a float without a value";
            break;
        case SettingType::String: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
            if (text == nullptr) {
                problem = "a string without a value";
                break;
            }
            return SettingValue(std::in_place_type<std::string>, text,
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, 4)));
        }
        default:
            Log::Warning("Settings: skipped the key '" + key + "' in " + file_.string() +
                         ": unknown value type " + std::to_string(type));
            return std::nullopt;
        }
        Log::Warning("Settings: skipped the key '" + key + "' in " + file_.string() + ": " +
                     problem);
        return std::nullopt;
    }

    // Runs a change, trying again while the error may pass, for at most the
    // retry budget. True once it is committed.
    bool Run(Statement& stmt, const char* action, std::string_view key) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + retryBudget_;
        int rc = SQLITE_MISUSE;
        std::string error = "the store is not open";
        int attempts = 0;
        while (stmt.get() != nullptr) {
            ++attempts;
            rc = sqlite3_step(stmt.get());
            if (rc == SQLITE_DONE) {
                break;
            }
            error = sqlite3_errmsg(db_);
            // Unbind nothing: the same values are stepped again.
            sqlite3_reset(stmt.get());
            if (!IsWorthRetrying(rc) || Clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(kRetryPause,
                                                                  deadline - Clock::now()));
        }
        if (stmt.get() != nullptr) {
            stmt.Reset();
        }
        if (rc == SQLITE_DONE) {
            return true;
        }
        std::string text = std::string("Settings: could not ") + action;
        if (!key.empty()) {
            text += " '";
            text += key;
            text += "'";
        }
        text += " in " + file_.string() + " (" + error + ", " + std::to_string(attempts) +
                (attempts == 1 ? " attempt" : " attempts") + "); the change is not saved";
        Log::Error(text);
        return false;
    }

    void Close() {
        put_.Finalize();
        remove_.Finalize();
        removeAll_.Finalize();
        loadAll_.Finalize();
        if (db_ != nullptr) {
            if (sqlite3_close(db_) != SQLITE_OK) {
                Log::Error("Settings: could not close the store " + file_.string() + " (" +
                           sqlite3_errmsg(db_) + ")");
                sqlite3_close_v2(db_);
            }
            db_ = nullptr;
        }
    }

    fs::path file_;
    std::chrono::milliseconds retryBudget_;
    std::function<int(const fs::path&)> openFile_;
    sqlite3* db_ = nullptr;
    Statement put_;
    Statement remove_;
    Statement removeAll_;
    Statement loadAll_;
    // The rows read while checking the file, handed out by the first LoadAll.
    std::optional<ValueMap> preloaded_;
};

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

constexpr std::array<const char*, 2> kCompanions{"-wal", "-shm"};

// Renames the store and its companion files out of the way. Returns the new
// path of the store, or an empty path (with `error` set) when that failed.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const fs::path base = WithSuffix(file, (".corrupt-" + Timestamp()).c_str());
    fs::path target = base;
    const auto taken = [](const fs::path& candidate) {
        if (Exists(candidate)) {
            return true;
        }
        for (const char* companion : kCompanions) {
            if (Exists(WithSuffix(candidate, companion))) {
                return true;
            }
        }
        return false;
    };
    for (int n = 1; taken(target); ++n) {
        std::string suffix = "-";
        suffix += std::to_string(n);
        target = WithSuffix(base, suffix.c_str());
    }

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (Exists(from)) {
            fs::rename(from, WithSuffix(target, companion), ec);
            if (ec) {
                // A stale companion left next to a fresh store would be
                // replayed into it; better gone than that.
                Log::Warning("Settings: could not move " + from.string() + " aside (" +
                             ec.message() + "); removed it");
                fs::remove_all(from, ec);
            }
        }
    }
    return target;
}

std::unique_ptr<SettingsBackend> MemoryFallback(const fs::path& file, const std::string& why) {
    Log::Error("Settings: " + why + "; settings are kept in memory only and will not be saved (" +
               file.string() + ")");
    return MakeMemorySettingsBackend();
}

// An empty file beside a write-ahead log that is not: SQLite would delete
// the log on opening, and with it every change it holds.
bool IsEmptyBesideALog(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != 0 || ec) {
        return false;
    }
    const fs::path wal = WithSuffix(file, "-wal");
    const auto walSize = fs::file_size(wal, ec);
    return !ec && walSize > 0;
}

} // namespace

std::unique_ptr<SettingsBackend> OpenSqliteSettingsBackend(const fs::path& file,
                                                           SqliteSettingsOptions options) {
    try {
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                return MemoryFallback(file, "could not create the folder " +
                                                file.parent_path().string() + " (" + ec.message() +
                                                ")");
            }
        }

        if (IsEmptyBesideALog(file)) {
            std::string moveError;
            const fs::path moved = MoveAside(file, moveError);
            if (moved.empty()) {
                return MemoryFallback(file, "the store is empty but its write-ahead log holds "
                                            "data, and it could not be moved aside (" +
                                                moveError + ")");
            }
            Log::Warning("Settings: the store " + file.string() +
                         " is empty but its write-ahead log holds data; moved both to " +
                         moved.string() + " and started a fresh store");
        }

        auto backend = std::make_unique<SqliteSettingsBackend>(file, options);
        std::optional<OpenFailure> failure = backend->Open();
        if (!failure) {
            return backend;
        }
        if (!failure->fileAtFault || !Exists(file)) {
            return MemoryFallback(file, "could not open the store (" + failure->reason + ")");
        }

        std::string moveError;
        const fs::path moved = MoveAside(file, moveError);
        if (moved.empty()) {
            return MemoryFallback(file, "the store could not be read (" + failure->reason +
                                            ") nor moved aside (" + moveError + ")");
        }
        Log::Warning("Settings: the store " + file.string() + " could not be read (" +
                     failure->reason + "); moved it to " + moved.string() +
                     " and started a fresh store");

        backend = std::make_unique<SqliteSettingsBackend>(file, options);
        failure = backend->Open();
        if (failure) {
            return MemoryFallback(file, "could not create a fresh store (" + failure->reason + ")");
        }
        return backend;
    } catch (const std::exception& e) {
        return MemoryFallback(file, std::string("could not open the store (") + e.what() + ")");
    }
}

} // namespace engine
