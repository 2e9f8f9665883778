#pragma once
// PgDb: a thin, safe layer over libpq for the PostgreSQL store: connections that prepare the
// store's statements once, parameters only ever sent apart from the statement text, results
// freed on every path, and every failure turned into a StoreError of the right kind (or handed
// back when a caller expects it, as a unique violation).

#include "server/store/Store.h"

#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dv::server::pg {

// A statement parameter: text, a number, or SQL NULL.
class Param {
public:
    Param(std::string_view text) : text_(text) {}
    Param(const std::string& text) : text_(text) {}
    Param(const char* text) : text_(text) {}
    Param(int64_t n) : text_(std::to_string(n)) {}
    Param(int32_t n) : text_(std::to_string(n)) {}
    Param(std::nullopt_t) {}
    const char* c_str() const { return text_ ? text_->c_str() : nullptr; }
    int size() const { return text_ ? static_cast<int>(text_->size()) : 0; }

private:
    std::optional<std::string> text_;
};

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const { return PQntuples(r_); }
    bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
    }
    int64_t Int(int row, int col) const;
    int64_t Affected() const;

private:
    PGresult* r_;
};

// A SQL error a caller may handle (the SQLSTATE and the constraint it names).
struct SqlFailure {
    std::string state;
    std::string constraint;
    std::string message;
};

class Connection {
public:
    // Connects and prepares `statements` (name, text); throws StoreError when it cannot.
    Connection(const std::string& conninfo, const std::vector<std::pair<std::string, std::string>>& statements);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs a prepared statement; throws StoreError on any failure.
    Result Run(const char* name, std::initializer_list<Param> params);
    // The same, but a failing statement comes back in `failure` instead of throwing (the
    // transaction, if any, is then aborted).
    std::optional<Result> Try(const char* name, std::initializer_list<Param> params, SqlFailure& failure);
    void Exec(const char* sql);
    bool Healthy() const { return PQstatus(conn_) == CONNECTION_OK; }
    PGconn* handle() const { return conn_; }

private:
    PGconn* conn_ = nullptr;
};

[[noreturn]] void Fail(const SqlFailure& failure, std::string_view doing);
// A text array literal ('{"a",NULL,"b"}') for unnest() parameters.
std::string ArrayLiteral(const std::vector<std::optional<std::string>>& items);
std::string ArrayLiteral(const std::vector<int64_t>& items);

}  // namespace dv::server::pg
