#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/types.h>

namespace records::testing {

// A throwaway PostgreSQL cluster: initdb in a temporary folder, postgres on a free 127.0.0.1 port (trust auth, local
// and 127.0.0.1 only), one database made at start. Stopped and its folder removed when destroyed. When we run as
// root every PostgreSQL program runs as `nobody`, which owns the folder.
class PostgresCluster {
public:
    // Starts the cluster; throws std::runtime_error saying why when it cannot. Without `durable`, fsync is off.
    explicit PostgresCluster(bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // "postgresql://<user>@127.0.0.1:<port>/<db>" of the database made at start.
    const std::string& Uri() const { return uri_; }
    // A new empty database of its own; answers its URI.
    std::string CreateDatabase();
    // The URI of database `database` of this cluster.
    std::string UriOf(const std::string& database) const;
    // Runs `sql` through psql against `uri`; answers the output, unaligned and without headers. Throws on error.
    std::string Psql(const std::string& uri, const std::string& sql) const;
    int Port() const { return port_; }

    // Empty when PostgreSQL's programs are found, else what is missing.
    static std::string NotInstalled();
    // The process-wide cluster, started on first use and stopped at exit. Null when it cannot run: `problem` then
    // says why, and `installed` whether PostgreSQL's programs were found at all.
    static PostgresCluster* Shared(std::string* problem = nullptr, bool* installed = nullptr);

private:
    std::string bin_;     // PostgreSQL's program folder
    std::string folder_;  // temporary folder: data/, sock/, postgres.log
    std::string user_;    // database superuser
    std::string uri_;
    int port_ = 0;
    pid_t postgres_ = -1;
    pid_t owner_ = -1;  // a forked child never stops its parent's cluster
    uid_t uid_ = 0;     // who runs the PostgreSQL programs
    gid_t gid_ = 0;
    bool dropPrivileges_ = false;
    int databases_ = 0;

    void Start(bool durable);
    void Stop();
};

}  // namespace records::testing

// In a test body or SetUp: declares `cluster`, the shared cluster. When PostgreSQL is not installed the test is
// skipped, or fails when the CI variable is set; a cluster that is installed but does not start always fails.
#define VR_SHARED_POSTGRES_OR_SKIP(cluster)                                                                      \
    std::string cluster##Problem_;                                                                               \
    bool cluster##Installed_ = false;                                                                            \
    ::records::testing::PostgresCluster* cluster =                                                               \
        ::records::testing::PostgresCluster::Shared(&cluster##Problem_, &cluster##Installed_);                   \
    if (!cluster) {                                                                                              \
        if (!cluster##Installed_ && !std::getenv("CI")) GTEST_SKIP() << "PostgreSQL: " << cluster##Problem_;     \
        FAIL() << "PostgreSQL: " << cluster##Problem_;                                                           \
    }
