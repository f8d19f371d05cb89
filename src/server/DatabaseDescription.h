#pragma once
#include <string>

namespace server {

// Whether a `--database` value names a PostgreSQL database rather than a SQLite file.
bool IsPostgresUri(const std::string& database);
// The database as a log line may show it: its kind and where it is, with any password in a URI masked.
std::string DescribeDatabase(const std::string& database);

}  // namespace server
