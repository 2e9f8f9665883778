#include "server/store/SqliteStore.h"
#include "server/store/Store.h"

#ifdef DRONVIK_WITH_POSTGRES
#include "server/store/PostgresStore.h"
#endif

#include <fmt/format.h>

namespace dv::server {

std::unique_ptr<Store> OpenStore(std::string_view url, const StoreOptions& options) {
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
#ifdef DRONVIK_WITH_POSTGRES
        return std::make_unique<PostgresStore>(std::string(url), options);
#else
        throw StoreError(StoreError::Kind::Other, "this build has no PostgreSQL support");
#endif
    }
    std::string_view path = url;
    if (path.starts_with("sqlite:")) path.remove_prefix(7);
    if (path.empty()) throw StoreError(StoreError::Kind::Other, "no SQLite file given (sqlite:PATH)");
    return std::make_unique<SqliteStore>(std::string(path), options);
}

}  // namespace dv::server
