#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The engine log. Lines go to stderr (stdout is kept for the run summary) and the last ones are kept for tests.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Write(Level level, std::string_view line);

    template <class... A>
    static void Info(const A&... parts) { Write(Level::Info, Join(parts...)); }
    template <class... A>
    static void Warning(const A&... parts) { Write(Level::Warning, Join(parts...)); }
    template <class... A>
    static void Error(const A&... parts) { Write(Level::Error, Join(parts...)); }

    // Lines written since the last Clear(), oldest first, at most kKeptLines of them.
    static std::vector<std::string> Recent();
    static bool Contains(std::string_view fragment);
    static void Clear();
    // When false nothing reaches stderr (tests that provoke errors on purpose); lines are still kept.
    static void SetEcho(bool echo);

    static constexpr std::size_t kKeptLines = 256;

private:
    template <class... A>
    static std::string Join(const A&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

}  // namespace platform
