/*
 * Keeps generated clips as files made of a 64-byte header followed by raw float samples. Store
 * writes both to a temporary file, renames it to the final name and then lets Trim delete the
 * oldest files while the folder is over its limit. Load opens that file, checks size, header,
 * checksum and sample range in turn, and refreshes the modification time, which is what Trim sorts
 * by. Both begin with the same name check, as the key's name becomes part of a path. A bad name
 * throws; other failures come back as null or false.
 */
#include "platform/audio/ClipCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Hash64.h"
#include "platform/core/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr char kSuffix[] = ".clip";
// Store appends the process id and a counter, so "beat" may be written as "beat.clip.tmp-4242-0";
// Trim recognises unfinished files by this marker.
constexpr char kTemporary[] = ".clip.tmp-";
constexpr std::array<char, 8> kMagic{'V', 'R', 'C', 'L', 'I', 'P', '0', '1'};
constexpr std::uint32_t kByteOrder = 0x01020304;  // reads differently on a machine of the other byte order
// Longer clips are refused: hours of audio, far beyond any music.
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 31;
// Temporary files older than this were left by a run killed while writing.
constexpr std::time_t kStaleTemporarySeconds = 3600;

// The header, field by field at fixed offsets.
struct Header {
    std::uint64_t fingerprint = 0, frames = 0, checksum = 0;
    std::uint32_t channels = 0, sampleRate = 0;

    // Values go in with the machine's own byte order, which kByteOrder records. The fields end at
    // byte 48; the other 16 bytes stay zero from the initialiser.
    std::array<unsigned char, ClipCache::kHeaderBytes> Bytes() const {
        std::array<unsigned char, ClipCache::kHeaderBytes> b{};
        const std::uint32_t headerBytes = ClipCache::kHeaderBytes;
        std::memcpy(b.data(), kMagic.data(), kMagic.size());
        std::memcpy(b.data() + 8, &kByteOrder, 4);
        std::memcpy(b.data() + 12, &headerBytes, 4);
        std::memcpy(b.data() + 16, &fingerprint, 8);
        std::memcpy(b.data() + 24, &channels, 4);
        std::memcpy(b.data() + 28, &sampleRate, 4);
        std::memcpy(b.data() + 32, &frames, 8);
        std::memcpy(b.data() + 40, &checksum, 8);
        return b;
    }
    // False when the bytes are not a header of this format.
    bool Parse(const std::array<unsigned char, ClipCache::kHeaderBytes>& b) {
        // Magic, byte order and header size are tested before the other fields are read, so a
        // rejected header leaves the members as they were.
        std::uint32_t order = 0, headerBytes = 0;
        std::memcpy(&order, b.data() + 8, 4);
        std::memcpy(&headerBytes, b.data() + 12, 4);
        if (std::memcmp(b.data(), kMagic.data(), kMagic.size()) != 0 || order != kByteOrder ||
            headerBytes != ClipCache::kHeaderBytes)
            return false;
        std::memcpy(&fingerprint, b.data() + 16, 8);
        std::memcpy(&channels, b.data() + 24, 4);
        std::memcpy(&sampleRate, b.data() + 28, 4);
        std::memcpy(&frames, b.data() + 32, 8);
        std::memcpy(&checksum, b.data() + 40, 8);
        return true;
    }
};

// Allows no slash and no leading dot, so a name cannot be a path, ".." or a hidden file. The limit
// of 200 leaves room, under the usual 255 bytes for a file name, for the temporary marker, process
// id and counter.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

void CheckName(const std::string& name) {
    if (!ValidName(name))
        throw std::invalid_argument("ClipCache: '" + name + "' is not a plain file name (letters, digits, '.-_')");
}

// Owns one file descriptor and closes it on every way out of a scope. A copy would close the same
// number twice, hence there is none.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // False (errno set) if closing reported a failed write.
    bool Close() {
        // Cleared first, so the destructor does not close the number again, which by then may
        // belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A read may return fewer bytes than asked or be interrupted, so this goes on until all have
// arrived. On false, errno says why, and Load puts it in its message.
bool ReadAll(int fd, void* data, std::size_t bytes) {
    auto* p = static_cast<unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // shorter than its size said: it changed while being read
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Loops because a write may take only part of the data; an interrupted call is repeated.
bool WriteAll(int fd, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t Checksum(const std::vector<float>& samples) {
    return Hash64().AddBytes(samples.data(), samples.size() * sizeof(float)).value();
}

fs::path FileOf(const fs::path& folder, const std::string& name) { return folder / (name + kSuffix); }

}  // namespace

ClipCache::ClipCache(fs::path folder, std::uint64_t maxBytes) : folder_(std::move(folder)), maxBytes_(maxBytes) {}

fs::path ClipCache::DefaultFolder() {
    // As the XDG base directory rules say, a relative value is invalid and ignored.
    const auto absolute = [](const char* variable) -> fs::path {
        const char* value = std::getenv(variable);
        // An unset, empty or relative value gives an empty path, and the next candidate is tried.
        return value && *value && fs::path(value).is_absolute() ? fs::path(value) : fs::path();
    };
    if (fs::path own = absolute("VRRUNNER_CACHE_DIR"); !own.empty()) return own;
    if (fs::path xdg = absolute("XDG_CACHE_HOME"); !xdg.empty()) return xdg / "vrrunner";
    if (fs::path home = absolute("HOME"); !home.empty()) return home / ".cache" / "vrrunner";
    return {};
}

std::shared_ptr<AudioClip> ClipCache::Load(const Key& key, const std::string& clipName) const {
    CheckName(key.name);
    // Dividing the limit instead of multiplying the frames keeps the product below from
    // overflowing: with 2 channels, up to 2^30 frames pass.
    if (folder_.empty() || key.channels < 1 || key.sampleRate < 1 || key.frames == 0 ||
        key.frames > kMaxSamples / static_cast<std::uint64_t>(key.channels))
        return nullptr;
    const fs::path file = FileOf(folder_, key.name);
    const auto count = static_cast<std::size_t>(key.frames * static_cast<std::uint64_t>(key.channels));
    const auto reject = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Warning("clip cache: ignoring ", file.string(), " (", why, "); it will be made again");
        return nullptr;
    };

    // Never blocks on a FIFO and never follows a link: the type comes from the opened descriptor.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // A missing file or folder is an ordinary miss and logs nothing; other errors, such as a link
    // refused by O_NOFOLLOW, are logged.
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? nullptr : reject(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return reject(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return reject("not a regular file");
    // One second of 48 kHz stereo gives 64 + 96000 * 4 = 384064 bytes. With the size tested first,
    // the sample buffer below is allocated only when the file really holds that much.
    const std::uint64_t expected = kHeaderBytes + count * sizeof(float);
    if (static_cast<std::uint64_t>(info.st_size) != expected)
        return reject(std::to_string(info.st_size) + " bytes where " + std::to_string(expected) + " were expected");

    std::array<unsigned char, kHeaderBytes> bytes{};
    if (!ReadAll(fd.get(), bytes.data(), bytes.size())) return reject(std::strerror(errno));
    Header header;
    if (!header.Parse(bytes)) return reject("not a clip file of this format");
    // A well-formed file made for another key is expected once the fingerprint changes, so this is
    // logged as information and not as a warning.
    if (header.fingerprint != key.fingerprint || header.channels != static_cast<std::uint32_t>(key.channels) ||
        header.sampleRate != static_cast<std::uint32_t>(key.sampleRate) || header.frames != key.frames) {
        Log::Info("clip cache: ", file.string(), " was made from something else; making it again");
        return nullptr;
    }
    std::vector<float> samples(count);
    if (!ReadAll(fd.get(), samples.data(), count * sizeof(float))) return reject(std::strerror(errno));
    if (Checksum(samples) != header.checksum) return reject("damaged: its checksum does not match");
    // Written clips are in range; NaN fails both comparisons.
    if (!std::all_of(samples.begin(), samples.end(), [](float v) { return v >= -1.0f && v <= 1.0f; }))
        return reject("samples outside [-1, 1]");
    // Most recently used, for trimming; a read-only folder keeps the old time.
    (void)::futimens(fd.get(), nullptr);
    return std::make_shared<AudioClip>(clipName, key.channels, key.sampleRate, std::move(samples));
}

bool ClipCache::Store(const Key& key, const AudioClip& clip) const {
    CheckName(key.name);
    if (folder_.empty()) return false;
    // The key decides the size and header that Load will expect, so a clip that differs from it
    // would be written and then refused.
    if (clip.channels() != key.channels || clip.frequency() != key.sampleRate || clip.frames() != key.frames ||
        clip.samples().size() != clip.frames() * static_cast<std::size_t>(clip.channels()) ||
        clip.samples().size() > kMaxSamples) {
        Log::Error("clip cache: clip '", clip.name(), "' does not match its key ", key.name, "; not kept");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        ReportOnce("cannot create " + folder_.string() + ": " + ec.message());
        return false;
    }

    const fs::path file = FileOf(folder_, key.name);
    // The temporary file lies beside the final one, so the rename stays within one file system and
    // replaces an old file in one step.
    fs::path temp = folder_ / (key.name + kTemporary + std::to_string(::getpid()) + "-" +
                               std::to_string(temporaries_.fetch_add(1)));
    // O_EXCL fails if the name exists, so a file left by another run is not written over.
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) {
        ReportOnce("cannot write in " + folder_.string() + ": " + std::strerror(errno));
        return false;
    }
    Header header;
    header.fingerprint = key.fingerprint;
    header.channels = static_cast<std::uint32_t>(key.channels);
    header.sampleRate = static_cast<std::uint32_t>(key.sampleRate);
    header.frames = key.frames;
    header.checksum = Checksum(clip.samples());
    const auto bytes = header.Bytes();
    // No fsync: after a crash a torn file fails the size or checksum test and is made again.
    const bool written = WriteAll(fd.get(), bytes.data(), bytes.size()) &&
                         WriteAll(fd.get(), clip.samples().data(), clip.samples().size() * sizeof(float));
    // Closing may change errno, so the write's own error is saved first.
    const int writeError = errno;
    // Closed before the rename, because a failed write may be reported only here.
    const bool closed = fd.Close();
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        ::unlink(temp.c_str());
        ReportOnce("cannot write " + temp.string() + ": " + std::strerror(error));
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        ReportOnce("cannot rename " + temp.string() + ": " + std::strerror(error));
        return false;
    }
    Trim(file);
    return true;
}

void ClipCache::ReportOnce(const std::string& problem) const {
    // The exchange lets one thread win, so simultaneous failures still give a single line.
    if (!reported_.exchange(true)) Log::Info("clip cache: ", problem, "; clips are made afresh instead");
}

// Deletes the least recently used clips until the folder fits maxBytes_. With a limit of 512 MiB
// and 530 in use, of which the two oldest files hold 10 and 20, both go (520, then 500) and the
// rest stay. The file to keep is counted but not listed, so a single clip above the limit remains.
void ClipCache::Trim(const fs::path& keep) const {
    struct Kept {
        fs::path file;
        std::uint64_t bytes;
        std::time_t used;
    };
    std::vector<Kept> others;
    std::uint64_t total = 0;
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A recent temporary file may still be being written by another thread or run, so only one
        // older than an hour is deleted. Neither kind counts in the total.
        if (name.find(kTemporary) != std::string::npos) {
            if (now - info.st_mtime > kStaleTemporarySeconds) ::unlink(path.c_str());
            continue;
        }
        if (!name.ends_with(kSuffix) || !ValidName(name)) continue;
        total += static_cast<std::uint64_t>(info.st_size);
        if (path != keep) others.push_back({path, static_cast<std::uint64_t>(info.st_size), info.st_mtime});
    }
    std::sort(others.begin(), others.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const auto& k : others) {
        if (total <= maxBytes_) break;
        if (::unlink(k.file.c_str()) == 0) total -= k.bytes;
    }
}

}  // namespace platform
