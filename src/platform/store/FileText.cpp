/*
 * Reads whole files into strings in two ways. Read takes whatever fopen accepts and reports
 * trouble through errno, while ReadRegular checks type and size on the open descriptor and returns
 * a result that tells the cases apart. Both close what they open on each return path.
 */
#include "platform/store/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Saved because fclose may overwrite errno, which the caller reads after a nullopt. An empty
    // file is no failure and gives an empty string.
    const int readErrno = errno;
    std::fclose(in);
    errno = readErrno;
    if (failed) return std::nullopt;
    return text;
}

// Tells a link from its target only if the mode came from lstat; ReadRegular uses fstat on an
// opened file, so links are already followed there.
std::string FileText::KindOfMode(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

FileText::RegularRead FileText::ReadRegular(const std::filesystem::path& file, std::size_t maxBytes) {
    using Outcome = RegularRead::Outcome;
    RegularRead result;
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.outcome = errno == ENOENT || errno == ENOTDIR ? Outcome::Missing : Outcome::Failed;
        return result;
    }
    struct stat info {};
    // The outcome is still Failed here, its initial value, and device and inode stay 0.
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    result.device = static_cast<std::uint64_t>(info.st_dev);
    result.inode = static_cast<std::uint64_t>(info.st_ino);
    if (!S_ISREG(info.st_mode)) {
        result.outcome = Outcome::NotRegular;
        result.kind = KindOfMode(info.st_mode);
        ::close(fd);
        return result;
    }
    // A file of exactly maxBytes is accepted. The sign test comes first because a negative size
    // would become huge as unsigned.
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.outcome = Outcome::TooLarge;
        ::close(fd);
        return result;
    }
    // The cap is checked again while reading: the file may grow after fstat.
    result.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            result.error = errno;
            result.text.clear();
            ::close(fd);
            return result;
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<std::size_t>(got));
        // Tested after the append, so the text can exceed the cap by at most one buffer before it
        // is dropped.
        if (result.text.size() > maxBytes) {
            result.outcome = Outcome::TooLarge;
            result.text.clear();
            ::close(fd);
            return result;
        }
    }
    ::close(fd);
    result.outcome = Outcome::Read;
    return result;
}

}  // namespace platform
