// The tables of the ranking and how a database is brought up to the current version.
#pragma once

#include <cstdint>

#include "sql_connection.h"

namespace ranking {

// The version this program writes. A database marked with a higher one is refused.
std::int64_t currentSchemaVersion();

// Reads the version the database is marked with; when it is older, creates the
// schema_version table if missing and applies, in one write transaction, every change after
// that version. An up-to-date database is only read.
void migrateSchema(SqlConnection& connection);

// The same up to version `target` only (1 to the current version), as an older program
// would have left the database; for tests of the migrations.
void migrateSchema(SqlConnection& connection, std::int64_t target);

}  // namespace ranking
