#include "platform/store/FileText.h"

#include <cerrno>
#include <cstdio>

namespace platform {

std::optional<std::string> FileText::Read(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string text;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(in) != 0;
    const int readErrno = errno;
    std::fclose(in);
    errno = readErrno;
    if (failed) return std::nullopt;
    return text;
}

}  // namespace platform
