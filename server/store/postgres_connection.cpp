// PostgreSQL realisation: statements prepared once per connection, values sent apart from
// the statement text. Every call waits at most the statement timeout, also when the server
// stops answering altogether (libpq's own calls would wait for ever), and the server is
// told the same timeout, so a slow statement ends there too.
#include "postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <memory>

namespace ranking {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

using Clock = std::chrono::steady_clock;

// Waits until the connection's socket is ready for `events` or the deadline passes.
bool waitFor(PGconn* connection, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd socket{PQsocket(connection), events, 0};
        const int ready = ::poll(&socket, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready == 0) return false;
    }
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo, PostgresTimeouts timeouts)
    : timeouts_(timeouts) {
    // The connection string comes first and is expanded; the settings after it are ours.
    const std::string connectTimeout = std::to_string(timeouts.connectSeconds);
    const std::string options =
        "-c statement_timeout=" + std::to_string(timeouts.statementMilliseconds);
    const char* keywords[] = {"dbname", "connect_timeout", "client_encoding", "options", nullptr};
    const char* values[] = {conninfo.c_str(), connectTimeout.c_str(), "UTF8", options.c_str(),
                            nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        const std::string message = connection_ ? PQerrorMessage(connection_) : "out of memory";
        PQfinish(connection_);
        connection_ = nullptr;
        throw StoreError("cannot connect to PostgreSQL: " + message);
    }
    // Notices (such as "already exists, skipping" while the schema is checked) are not
    // failures; the server has no use for them.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::fail(const std::string& what) {
    const std::string message = what + ": " + PQerrorMessage(connection_);
    if (PQstatus(connection_) == CONNECTION_BAD) throw ConnectionLost(message);
    throw StoreError(message);
}

void PostgresConnection::reconnectIfBroken() {
    if (!broken_ && PQstatus(connection_) == CONNECTION_OK) return;
    // A server that restarted dropped the connection and its prepared statements; one that
    // stopped answering left it in an unknown state. Either way: a new connection.
    PQreset(connection_);
    statementNames_.clear();
    broken_ = PQstatus(connection_) != CONNECTION_OK;
    if (broken_)
        throw StoreError(std::string("cannot reach PostgreSQL: ") + PQerrorMessage(connection_));
}

template <typename Send>
PGresult* PostgresConnection::run(const std::string& what, Send send) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.statementMilliseconds);
    if (!send()) fail("cannot send \"" + what + "\"");
    int flushed = 0;
    while ((flushed = PQflush(connection_)) == 1) {
        if (!waitFor(connection_, POLLOUT | POLLIN, deadline)) break;
        if (!PQconsumeInput(connection_)) fail("cannot send \"" + what + "\"");
    }
    Result kept;
    for (;;) {
        while (flushed >= 0 && PQisBusy(connection_)) {
            if (!waitFor(connection_, POLLIN, deadline)) {
                broken_ = true;
                throw StoreError("PostgreSQL did not answer \"" + what + "\" within " +
                                 std::to_string(timeouts_.statementMilliseconds) + " ms");
            }
            if (!PQconsumeInput(connection_)) fail("cannot run \"" + what + "\"");
        }
        if (flushed < 0) fail("cannot send \"" + what + "\"");
        Result next(PQgetResult(connection_));
        if (!next) break;
        if (!kept || succeeded(kept.get())) kept = std::move(next);
    }
    if (!kept || !succeeded(kept.get())) fail("cannot run \"" + what + "\"");
    return kept.release();
}

const std::string& PostgresConnection::preparedName(const std::string& sql,
                                                    std::size_t parameterCount) {
    auto found = statementNames_.find(sql);
    if (found != statementNames_.end()) return found->second;
    const std::string name = "s" + std::to_string(statementNames_.size() + 1);
    Result prepared(run(sql, [&] {
        return PQsendPrepare(connection_, name.c_str(), sql.c_str(),
                             static_cast<int>(parameterCount), nullptr) == 1;
    }));
    return statementNames_.emplace(sql, name).first->second;
}

std::vector<SqlRow> PostgresConnection::query(const std::string& sql,
                                              const std::vector<SqlValue>& parameters) {
    reconnectIfBroken();
    std::vector<std::string> texts;
    texts.reserve(parameters.size());
    for (const SqlValue& value : parameters)
        texts.push_back(std::holds_alternative<std::int64_t>(value)
                            ? std::to_string(std::get<std::int64_t>(value))
                            : std::get<std::string>(value));
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats(texts.size(), 0);
    for (const std::string& text : texts) {
        values.push_back(text.c_str());
        lengths.push_back(static_cast<int>(text.size()));
    }
    const std::string& name = preparedName(sql, parameters.size());
    Result result(run(sql, [&] {
        return PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(texts.size()),
                                   values.data(), lengths.data(), formats.data(), 0) == 1;
    }));
    std::vector<SqlRow> rows;
    const int rowCount = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(
                    std::string(PQgetvalue(result.get(), r, c),
                                static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresConnection::beginWrite() { query("BEGIN", {}); }

void PostgresConnection::rollback() {
    // A dropped or abandoned connection has no transaction left to end: the server rolls it
    // back when it notices, and the next statement runs on a new connection.
    if (broken_ || PQstatus(connection_) != CONNECTION_OK) return;
    query("ROLLBACK", {});
}

void PostgresConnection::lockKey(const std::string& key) {
    query("SELECT pg_advisory_xact_lock(hashtext($1))", {key});
}

std::string PostgresConnection::autoIdColumn() const {
    return "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
}

}  // namespace ranking
