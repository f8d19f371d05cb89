/*
 * Turns the database name given on the command line into an open store. A PostgreSQL URL goes
 * straight to that backend; other non-empty text is taken as a file path, whose parent folders are
 * made before SQLite opens it. Failures come back as results, so the caller gets a message.
 */
#include "records/Store.h"

#include "records/PostgresStore.h"
#include "records/SqliteStore.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace records {
namespace {

// Makes the folders leading to `path` that are missing, each private to the user (it holds secrets' hashes).
std::string MakeParentFolders(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return {};
    const std::string parent = path.substr(0, slash);
    // Searching from index 1 skips an absolute path's leading slash. For "a/b/c.db" the parent is
    // "a/b", and the passes make "a", then "a/b" when no slash remains.
    for (std::size_t at = parent.find('/', 1);; at = parent.find('/', at + 1)) {
        const std::string folder = parent.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make the folder " + folder + ": " + std::strerror(errno);
        if (at == std::string::npos) break;
    }
    // EEXIST is also what mkdir answers for a plain file.
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return parent + " is not a folder";
    return {};
}

}  // namespace

Result<std::unique_ptr<Store>> OpenStore(const std::string& database) {
    if (database.starts_with("postgresql://") || database.starts_with("postgres://"))
        return PostgresStore::Open(database);
    if (database.empty()) return Result<std::unique_ptr<Store>>::Fail(StoreError::internal, "no database was named");
    if (std::string problem = MakeParentFolders(database); !problem.empty())
        return Result<std::unique_ptr<Store>>::Fail(StoreError::unavailable, problem);
    return SqliteStore::Open(database);
}

}  // namespace records
