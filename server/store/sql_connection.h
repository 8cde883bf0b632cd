// The little a ranking store needs from a database connection, so that SQLite and PostgreSQL
// run the same statements. Statements write their parameters as $1, $2, ... in the order of
// the values given; both databases read that form. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <utility>
#include <vector>

namespace ranking {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database connection dropped before a statement ran to its end, and nothing of what
// the statement would write can have been committed: running the work again on a fresh
// connection is safe. A commit that meets a dropped connection is a plain StoreError,
// since its outcome is unknown.
class ConnectionLost : public StoreError {
public:
    using StoreError::StoreError;
};

using SqlValue = std::variant<std::int64_t, std::string>;
// Each column as text, no value for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs a statement (prepared once per connection and kept) and returns its rows.
    virtual std::vector<SqlRow> query(const std::string& sql,
                                      const std::vector<SqlValue>& parameters) = 0;

    // A transaction that writes: in SQLite it takes the write lock at once, so a check and
    // the insert that depends on it cannot interleave with another connection's.
    virtual void beginWrite() = 0;
    virtual void commit() { query("COMMIT", {}); }
    virtual void rollback() { query("ROLLBACK", {}); }

    // Inside a write transaction: serialises it with others that take the same key (in
    // SQLite the write lock already does).
    virtual void lockKey(const std::string& key) = 0;

    // The column type of an automatically numbered 64-bit primary key.
    virtual std::string autoIdColumn() const = 0;
};

// Runs `work` inside a write transaction: committed when it returns, rolled back when it
// throws (the rollback's own failure is not the one worth reporting).
template <typename Work>
auto withWriteTransaction(SqlConnection& connection, Work&& work) {
    connection.beginWrite();
    try {
        auto result = std::forward<Work>(work)();
        try {
            connection.commit();
        } catch (const ConnectionLost& lost) {
            throw StoreError(std::string("the commit's outcome is unknown: ") + lost.what());
        }
        return result;
    } catch (...) {
        try {
            connection.rollback();
        } catch (const StoreError&) {
        }
        throw;
    }
}

}  // namespace ranking
