// The two kinds of store, so that every store and server test runs the same cases on both.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "postgres_connection.h"
#include "postgres_instance.h"
#include "sqlite_connection.h"
#include "store_pool.h"
#include "temp_dir.h"

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh, empty database of the given kind: a file in a temporary folder, or a new database
// on the test program's PostgreSQL server.
class FreshDatabase {
public:
    explicit FreshDatabase(Backend backend) {
        if (backend == Backend::Postgres)
            location_.postgresConninfo = PostgresInstance::shared().createDatabase();
        else
            location_.sqlitePath = dir_.file("ranking.sqlite");
    }
    const ranking::StoreLocation& location() const { return location_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ranking::StoreLocation location_;
};

// A plain connection to the store's database, beside the store.
inline std::unique_ptr<ranking::SqlConnection> rawConnection(
    const ranking::StoreLocation& location) {
    if (location.postgresConninfo.empty())
        return std::make_unique<ranking::SqliteConnection>(location.sqlitePath);
    return std::make_unique<ranking::PostgresConnection>(location.postgresConninfo,
                                                         ranking::PostgresTimeouts{});
}
