#include "server/DatabaseDescription.h"

#include <string_view>

namespace server {
namespace {

constexpr std::string_view kMask = "***";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Masks the password of "scheme://user:password@host…" and of every "password=" parameter after the '?'.
std::string MaskUri(const std::string& uri) {
    std::string masked = uri;
    const std::size_t authorityStart = masked.find("://") + 3;
    // A password may hold a raw '/', so the user part is taken to run to the last '@' before the query.
    const std::size_t authorityEnd = masked.find_first_of("?#", authorityStart);
    const std::size_t at = masked.rfind('@', authorityEnd == std::string::npos ? masked.size() : authorityEnd);
    if (at != std::string::npos && at >= authorityStart) {
        const std::size_t colon = masked.find(':', authorityStart);
        if (colon != std::string::npos && colon < at) masked.replace(colon + 1, at - colon - 1, kMask);
    }
    const std::size_t query = masked.find('?');
    for (std::size_t at = query; at != std::string::npos && at < masked.size();) {
        const std::size_t start = at + 1;
        std::size_t end = masked.find('&', start);
        if (end == std::string::npos) end = masked.size();
        std::string_view parameter(masked.data() + start, end - start);
        if (StartsWith(parameter, "password=")) {
            const std::size_t value = start + 9;
            masked.replace(value, end - value, kMask);
            end = value + kMask.size();
        }
        at = end < masked.size() ? end : std::string::npos;
    }
    return masked;
}

}  // namespace

bool IsPostgresUri(const std::string& database) {
    return StartsWith(database, "postgresql://") || StartsWith(database, "postgres://");
}

std::string DescribeDatabase(const std::string& database) {
    if (IsPostgresUri(database)) return "PostgreSQL " + MaskUri(database);
    return "SQLite " + database;
}

}  // namespace server
