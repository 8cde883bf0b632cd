// SQLite realisation: prepared statements kept per connection, values bound by parameter
// name ("$1", ...), never pasted into the statement text.
#include "sqlite_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace ranking {

namespace {

// How long a connection waits for another one's write lock before it gives up.
constexpr int kBusyTimeoutMs = 10000;

// The statement's own finalisation on every way out of a query.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    // A new database is created readable and writable by its owner only; SQLite gives its
    // write-ahead log and shared-memory files the same mode.
    const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) ::close(created);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL lets page views read while a submission writes. A commit is in the operating
    // system's hands before the answer goes out, so a killed server loses nothing it
    // confirmed; only a power failure may take the last commits (synchronous=NORMAL).
    const std::vector<SqlRow> mode = query("PRAGMA journal_mode=WAL", {});
    if (mode.empty() || !mode[0][0] || *mode[0][0] != "wal")
        throw StoreError("cannot switch " + path + " to write-ahead logging");
    query("PRAGMA synchronous=NORMAL", {});
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what) {
    throw StoreError(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteConnection::prepared(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        fail("cannot prepare \"" + sql + "\"");
    statements_.emplace(sql, statement);
    return statement;
}

std::vector<SqlRow> SqliteConnection::query(const std::string& sql,
                                            const std::vector<SqlValue>& parameters) {
    sqlite3_stmt* statement = prepared(sql);
    ResetOnExit reset(statement);
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != parameters.size())
        throw StoreError("wrong number of values for \"" + sql + "\"");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (index == 0) throw StoreError("no parameter " + name + " in \"" + sql + "\"");
        const int result =
            std::holds_alternative<std::int64_t>(parameters[i])
                ? sqlite3_bind_int64(statement, index, std::get<std::int64_t>(parameters[i]))
                : sqlite3_bind_text(statement, index, std::get<std::string>(parameters[i]).data(),
                                    static_cast<int>(std::get<std::string>(parameters[i]).size()),
                                    SQLITE_TRANSIENT);
        if (result != SQLITE_OK) fail("cannot bind " + name);
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) fail("cannot run \"" + sql + "\"");
        const int columns = sqlite3_column_count(statement);
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            if (text)
                row.emplace_back(std::string(
                    text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            else
                row.emplace_back(std::nullopt);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Writers of this process queue here rather than in SQLite's busy handler, which retries
// by sleeping and makes a busy server's answers wait many milliseconds. Other processes
// (CGI programs) still meet at SQLite's own lock.
std::mutex& processWriters() {
    static std::mutex writers;
    return writers;
}

}  // namespace

void SqliteConnection::beginWrite() {
    std::unique_lock<std::mutex> turn(processWriters());
    sqlite3_busy_timeout(db_, 0);
    const int first = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (first == SQLITE_OK) {
        writing_ = std::move(turn);
        return;
    }
    if (first != SQLITE_BUSY) fail("cannot begin a write");
    // Another process holds the write lock. Wait for it in SQLite's busy handler without
    // holding this process's queue, so the writers behind this one wait at the same time
    // rather than one busy wait after another.
    turn.unlock();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot begin a write");
}

void SqliteConnection::commit() {
    query("COMMIT", {});
    if (writing_.owns_lock()) writing_.unlock();
}

void SqliteConnection::rollback() {
    // Released even when the rollback fails: the transaction is over either way.
    struct Release {
        std::unique_lock<std::mutex>& lock;
        ~Release() {
            if (lock.owns_lock()) lock.unlock();
        }
    } release{writing_};
    query("ROLLBACK", {});
}

void SqliteConnection::lockKey(const std::string&) {}

std::string SqliteConnection::autoIdColumn() const { return "INTEGER PRIMARY KEY"; }

}  // namespace ranking
