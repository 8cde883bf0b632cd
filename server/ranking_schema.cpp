// Schema versions. Each change is a list of statements appended at the end and never edited
// afterwards, so any older database can be brought forward step by step.
#include "ranking_schema.h"

#include <functional>
#include <string>
#include <vector>

namespace ranking {

namespace {

// entries: every stored record. best_entries: each name's best entry with its sort keys,
// kept up to date on every insert, so the ranking is a short index walk however many
// records there are.
std::vector<std::string> version1(const SqlConnection& connection) {
    return {
        "CREATE TABLE entries ("
        " id " + connection.autoIdColumn() + ","
        " name TEXT NOT NULL,"
        " comment TEXT NOT NULL,"
        " score_high BIGINT NOT NULL,"
        " score_low BIGINT NOT NULL,"
        " chain BIGINT NOT NULL,"
        " created_at BIGINT NOT NULL,"
        " client_address TEXT NOT NULL)",
        "CREATE INDEX entries_by_name ON entries"
        " (name, score_high DESC, score_low DESC, chain DESC, created_at, id)",
        "CREATE INDEX entries_by_client ON entries (client_address, created_at)",
        "CREATE TABLE best_entries ("
        " name TEXT PRIMARY KEY,"
        " entry_id BIGINT NOT NULL,"
        " score_high BIGINT NOT NULL,"
        " score_low BIGINT NOT NULL,"
        " chain BIGINT NOT NULL,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX best_entries_by_rank ON best_entries"
        " (score_high DESC, score_low DESC, chain DESC, created_at, entry_id)",
    };
}

using Migration = std::function<std::vector<std::string>(const SqlConnection&)>;
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {version1};
    return all;
}

}  // namespace

std::int64_t currentSchemaVersion() { return static_cast<std::int64_t>(migrations().size()); }

void migrateSchema(SqlConnection& connection) {
    withWriteTransaction(connection, [&connection] {
        // Two servers starting on one new database must not both create the tables.
        connection.lockKey("ranking schema");
        connection.query("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)",
                         {});
        const std::vector<SqlRow> rows =
            connection.query("SELECT MAX(version) FROM schema_version", {});
        const std::int64_t version = rows.empty() || !rows[0][0] ? 0 : std::stoll(*rows[0][0]);
        if (version > currentSchemaVersion())
            throw StoreError("the database has schema version " + std::to_string(version) +
                             "; this server knows versions up to " +
                             std::to_string(currentSchemaVersion()));
        for (std::int64_t next = version + 1; next <= currentSchemaVersion(); ++next) {
            for (const std::string& statement :
                 migrations()[static_cast<std::size_t>(next - 1)](connection))
                connection.query(statement, {});
            connection.query("INSERT INTO schema_version (version) VALUES ($1)", {next});
        }
        return version;
    });
}

}  // namespace ranking
