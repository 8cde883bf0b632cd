// SqlConnection on an SQLite database file in write-ahead-log mode.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ranking {

class SqliteConnection : public SqlConnection {
public:
    // Opens (creating if needed) the database file. Throws StoreError when it cannot.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlValue>& parameters) override;
    void beginWrite() override;
    void commit() override;
    void rollback() override;
    void lockKey(const std::string& key) override;
    std::string autoIdColumn() const override;

private:
    sqlite3_stmt* prepared(const std::string& sql);
    [[noreturn]] void fail(const std::string& what);

    sqlite3* db_ = nullptr;
    // Held from beginWrite to commit or rollback (see there).
    std::unique_lock<std::mutex> writing_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace ranking
