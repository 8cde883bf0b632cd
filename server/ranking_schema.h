// The tables of the ranking and how a database is brought up to the current version.
#pragma once

#include <cstdint>

#include "sql_connection.h"

namespace ranking {

// The version this program writes. A database marked with a higher one is refused.
std::int64_t currentSchemaVersion();

// Creates the schema_version table when missing and applies, in one transaction, every
// change after the version the database is marked with.
void migrateSchema(SqlConnection& connection);

}  // namespace ranking
