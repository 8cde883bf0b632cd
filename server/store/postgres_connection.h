// SqlConnection on a PostgreSQL server through libpq, for several ranking servers sharing
// one database.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "sql_connection.h"

struct pg_conn;
struct pg_result;

namespace ranking {

struct PostgresTimeouts {
    int connectSeconds = 5;            // to connect (libpq counts at least 2)
    int statementMilliseconds = 5000;  // for any one statement, server and client side
};

class PostgresConnection : public SqlConnection {
public:
    // Connects with a libpq connection string ("host=... dbname=..." or a URI). Throws
    // StoreError.
    PostgresConnection(const std::string& conninfo, PostgresTimeouts timeouts);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Throws ConnectionLost when the connection dropped during the statement; the next
    // query connects again first.
    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlValue>& parameters) override;
    void beginWrite() override;
    void rollback() override;
    void lockKey(const std::string& key) override;
    std::string autoIdColumn() const override;

private:
    void reconnectIfBroken();
    const std::string& preparedName(const std::string& sql, std::size_t parameterCount);
    // Sends with `send` and waits for the results up to the statement timeout; the last
    // result, or the first failed one.
    template <typename Send>
    pg_result* run(const std::string& what, Send send);
    [[noreturn]] void fail(const std::string& what);

    pg_conn* connection_ = nullptr;
    PostgresTimeouts timeouts_;
    bool broken_ = false;  // timed out mid-statement: its state is unknown
    std::map<std::string, std::string> statementNames_;
};

}  // namespace ranking
