// SqlConnection on a PostgreSQL server through libpq, for several ranking servers sharing
// one database.
#pragma once

#include <map>
#include <string>

#include "sql_connection.h"

struct pg_conn;

namespace ranking {

class PostgresConnection : public SqlConnection {
public:
    // Connects with a libpq connection string ("host=... dbname=..."). Throws StoreError.
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlValue>& parameters) override;
    void beginWrite() override;
    void lockKey(const std::string& key) override;
    std::string autoIdColumn() const override;

private:
    const std::string& preparedName(const std::string& sql, std::size_t parameterCount);

    pg_conn* connection_ = nullptr;
    std::map<std::string, std::string> statementNames_;
};

}  // namespace ranking
