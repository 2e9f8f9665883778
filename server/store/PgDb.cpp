#include "server/store/PgDb.h"

#include <fmt/format.h>

#include <charconv>

namespace dv::server::pg {

namespace {
SqlFailure FailureOf(PGconn* conn, PGresult* r) {
    SqlFailure f;
    if (r) {
        if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE)) f.state = s;
        if (const char* c = PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME)) f.constraint = c;
        if (const char* m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) f.message = m;
    }
    if (f.message.empty()) f.message = PQerrorMessage(conn);
    while (!f.message.empty() && (f.message.back() == '\n' || f.message.back() == ' ')) f.message.pop_back();
    return f;
}
}  // namespace

void Fail(const SqlFailure& f, std::string_view doing) {
    StoreError::Kind kind = StoreError::Kind::Other;
    // Class 08: connection; 53: insufficient resources (disk full, out of memory); 57: operator
    // intervention (shutdown); 58: system error (I/O); 40: transaction rollback (serialization).
    if (f.state.empty() || f.state.starts_with("08") || f.state.starts_with("53") || f.state.starts_with("57") ||
        f.state.starts_with("58") || f.state.starts_with("40"))
        kind = StoreError::Kind::Unavailable;
    else if (f.state.starts_with("XX"))
        kind = StoreError::Kind::Corrupt;
    throw StoreError(kind,
                     fmt::format("PostgreSQL {}: {} ({})", doing, f.message, f.state.empty() ? "no answer" : f.state));
}

int64_t Result::Int(int row, int col) const {
    const char* v = PQgetvalue(r_, row, col);
    int64_t n = 0;
    std::from_chars(v, v + PQgetlength(r_, row, col), n);
    return n;
}

int64_t Result::Affected() const {
    const char* n = PQcmdTuples(r_);
    return n && *n ? std::stoll(n) : 0;
}

Connection::Connection(const std::string& conninfo,
                       const std::vector<std::pair<std::string, std::string>>& statements) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn_);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreError(StoreError::Kind::Unavailable, "PostgreSQL cannot connect: " + why);
    }
    // The server's notices ("relation already exists, skipping") are not for the service's log.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    for (const auto& [name, sql] : statements) {
        PGresult* r = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            SqlFailure f = FailureOf(conn_, r);
            PQclear(r);
            PQfinish(conn_);
            conn_ = nullptr;
            Fail(f, fmt::format("prepare {}", name));
        }
        PQclear(r);
    }
}

Connection::~Connection() {
    if (conn_) PQfinish(conn_);
}

std::optional<Result> Connection::Try(const char* name, std::initializer_list<Param> params, SqlFailure& failure) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    for (const Param& p : params) {
        values.push_back(p.c_str());
        lengths.push_back(p.size());
    }
    PGresult* r =
        PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), lengths.data(), nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(r);
    failure = FailureOf(conn_, r);
    PQclear(r);
    return std::nullopt;
}

Result Connection::Run(const char* name, std::initializer_list<Param> params) {
    SqlFailure f;
    auto r = Try(name, params, f);
    if (!r) Fail(f, name);
    return std::move(*r);
}

void Connection::Exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        SqlFailure f = FailureOf(conn_, r);
        PQclear(r);
        Fail(f, sql);
    }
    PQclear(r);
}

std::string ArrayLiteral(const std::vector<std::optional<std::string>>& items) {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        if (!items[i]) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (char c : *items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

std::string ArrayLiteral(const std::vector<int64_t>& items) {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) out += fmt::format("{}{}", i ? "," : "", items[i]);
    return out + "}";
}

}  // namespace dv::server::pg
