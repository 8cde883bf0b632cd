// Walking every stored replay, for migrations that compute something from each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hex_text.h"
#include "sql_connection.h"

namespace ranking {

// Calls `each(entryId, bytes)` for every stored replay in the order of its entry, reading a
// page of replays at a time so that a large database is never read into memory whole.
template <typename Each>
void forEachStoredReplay(SqlConnection& connection, Each each) {
    static const std::string kPage =
        "SELECT entry_id, bytes_hex FROM replays WHERE entry_id > $1 ORDER BY entry_id LIMIT 256";
    std::int64_t after = 0;
    for (;;) {
        const std::vector<SqlRow> rows = connection.query(kPage, {after});
        if (rows.empty()) return;
        for (const SqlRow& row : rows) {
            if (row.size() != 2 || !row[0] || !row[1]) throw StoreError("unexpected result shape");
            after = std::stoll(*row[0]);
            each(after, fromHex(*row[1]));
        }
    }
}

}  // namespace ranking
