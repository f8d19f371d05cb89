/*
 * Gives tests a throwaway PostgreSQL server. Start finds the installed programs, has initdb fill a
 * fresh temporary folder, launches postgres on a free loopback port, waits until it accepts
 * connections and creates a first database; Stop shuts it down and deletes the folder. Child
 * processes all go through Spawn, mostly by way of Run, which also collects their output, and SQL
 * is sent by running psql. Shared keeps one lazily started cluster for the whole process. Only the
 * process that ran Start may stop the cluster.
 */
#include "support/records/PostgresCluster.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace records::testing {
namespace {

namespace fs = std::filesystem;

// All of these must sit in one folder for it to be accepted, so that programs of different
// installations are not mixed.
const char* const kPrograms[] = {"initdb", "postgres", "pg_ctl", "pg_isready", "psql"};
const char* const kSuperuser = "vrrunner";
const char* const kFirstDatabase = "records_test";

struct Identity {
    uid_t uid;
    gid_t gid;
};

// What Spawn needs to know. `as` is only borrowed and the descriptors stay the caller's to close.
struct Launch {
    std::vector<std::string> argv;
    const Identity* as = nullptr;  // run as this user instead of ourselves
    std::string cwd;
    int out = -1;  // stdout of the child; -1: /dev/null
    int err = -1;  // stderr of the child; -1: same as out
    bool stopWithUs = false;
};

// fork + exec of an argument vector; everything the child needs is prepared before the fork.
pid_t Spawn(const Launch& l) {
    // After a fork in a threaded process the child must not allocate, since another thread may
    // have held the allocator's lock. The pointers lead into l.argv, which the child has its own
    // copy of.
    std::vector<char*> argv;
    for (const std::string& a : l.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The parent-death signal follows the thread that forks, so only the main thread asks for it.
    const bool stopWithUs = l.stopWithUs && ::syscall(SYS_gettid) == ::getpid();
    const pid_t parent = ::getpid();
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) return -1;
    const pid_t pid = ::fork();
    // Taken by the parent and also when fork failed, in which case the caller gets -1.
    if (pid != 0) {
        ::close(devNull);
        return pid;
    }
    const int out = l.out >= 0 ? l.out : devNull;
    const int err = l.err >= 0 ? l.err : out;
    // dup2 leaves close-on-exec off on the copies, so 0, 1 and 2 outlive the exec while the
    // descriptors they came from close by themselves.
    if (::dup2(devNull, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (l.as) {
        // The user goes last: once setuid has given up root, the groups could no longer be
        // changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(l.as->gid) != 0 || ::setuid(l.as->uid) != 0) ::_exit(126);
    }
    // Comes after the change of user, because Linux clears the parent-death signal when the
    // effective user or group changes.
    if (stopWithUs) {
        ::prctl(PR_SET_PDEATHSIG, SIGINT);  // SIGINT: postgres's fast shutdown
        // The parent may have died between the fork and the prctl, and then no signal would ever
        // come. A changed parent number shows it.
        if (::getppid() != parent) ::_exit(126);
    }
    if (!l.cwd.empty() && ::chdir(l.cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Exit code, 128 + signal when killed, -1 when it could not be waited for.
int WaitFor(pid_t pid) {
    int status = 0;
    // A signal handler running in this process can interrupt the wait; only other errors end it.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by SIGKILL, number 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The code stays -1 when the program could not be started at all.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end, collecting what it writes to stdout and stderr.
Outcome Run(std::vector<std::string> argv, const Identity* as = nullptr, std::string cwd = {}) {
    Launch l{std::move(argv), as, std::move(cwd)};
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps a child started meanwhile by another thread from inheriting the write
    // ends, which would hold back the end of file that the loop below waits for.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return {};
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return {};
    }
    l.out = outPipe[1];
    l.err = errPipe[1];
    // Our write ends are closed right after the launch; while they stayed open the reads would
    // never see end of file.
    const pid_t pid = Spawn(l);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    Outcome o;
    // Both pipes are watched together. Reading one to its end first could hang, with the child
    // blocked on the other one once it is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&o.out, &o.err};
    int open = 2;
    while (pid > 0 && open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished pipe drops out while the other is
                // still read. After a hang-up, buffered output keeps arriving until read returns
                // 0.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // Waits only after both pipes are drained, as a child still blocked on writing would never
    // exit.
    if (pid > 0) o.code = WaitFor(pid);
    return o;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool Executable(const fs::path& p) { return ::access(p.c_str(), X_OK) == 0; }

// Uses a default list of folders when PATH is unset. Empty entries, which a shell takes as the
// current folder, are skipped.
std::optional<fs::path> OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / program;
        if (Executable(candidate)) return candidate;
    }
    return std::nullopt;
}

bool HasAllPrograms(const fs::path& bin) {
    return std::all_of(std::begin(kPrograms), std::end(kPrograms),
                       [&](const char* p) { return Executable(bin / p); });
}

// pg_config's folder first, then the newest /usr/lib/postgresql/<version>/bin.
std::optional<std::string> FindBin() {
    if (const auto pgConfig = OnPath("pg_config")) {
        const Outcome o = Run({pgConfig->string(), "--bindir"});
        const fs::path bin = Trimmed(o.out);
        // pg_config can be installed without the server programs, so its folder counts only when
        // all of them are there; otherwise the versioned folders are tried.
        if (o.code == 0 && !bin.empty() && HasAllPrograms(bin)) return bin.string();
    }
    std::vector<std::pair<int, fs::path>> versions;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names pass, which keeps stoi from throwing on other entries: "16" is
        // taken, "16.old" is not.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        versions.emplace_back(std::stoi(name), entry.path() / "bin");
    }
    // Compared as numbers, so 16 comes before 9; as text it would be the other way round.
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [version, bin] : versions) {
        if (HasAllPrograms(bin)) return bin.string();
    }
    return std::nullopt;
}

// Binds to port 0 so that the kernel picks a free port, reads the number back and releases it.
// Nothing reserves it afterwards, so another process may take it before postgres does; Start tries
// again for that reason. Answers 0 on failure.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// The last `bytes` bytes of a file, perhaps starting in mid-line; empty when it cannot be opened.
std::string Tail(const fs::path& file, size_t bytes = 2000) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// Prefers stderr and falls back to stdout, as in "exit 1: message".
std::string Describe(const Outcome& o) {
    std::string text = Trimmed(o.err.empty() ? o.out : o.err);
    return "exit " + std::to_string(o.code) + (text.empty() ? "" : ": " + text);
}

}  // namespace

PostgresCluster::PostgresCluster(bool durable) {
    try {
        Start(durable);
    } catch (...) {
        // A constructor that throws gets no destructor call, so whatever Start had already made is
        // cleared away here.
        Stop();
        throw;
    }
}

PostgresCluster::~PostgresCluster() { Stop(); }

// An empty answer means the programs were found; otherwise it is the message to show.
std::string PostgresCluster::NotInstalled() {
    if (FindBin()) return {};
    return "PostgreSQL's programs (initdb, postgres, pg_ctl, pg_isready, psql) were found neither in pg_config "
           "--bindir nor in /usr/lib/postgresql/*/bin";
}

void PostgresCluster::Start(bool durable) {
    owner_ = ::getpid();
    const auto bin = FindBin();
    if (!bin) throw std::runtime_error(NotInstalled());
    bin_ = *bin;
    uid_ = ::geteuid();
    gid_ = ::getegid();
    if (uid_ == 0) {
        // PostgreSQL refuses to run as root.
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) throw std::runtime_error("running as root and there is no user nobody to run PostgreSQL as");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        dropPrivileges_ = true;
    }
    // Lives on this stack frame, which is enough because Spawn and Run use the pointer only during
    // the call.
    const Identity identity{uid_, gid_};
    const Identity* as = dropPrivileges_ ? &identity : nullptr;

    // /tmp, not TMPDIR, when root: nobody must be able to reach the folder.
    const char* tmp = dropPrivileges_ ? nullptr : std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrrunner-pg-XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable buffer. folder_ is set only after it
    // succeeds, so Stop never deletes a folder that was not made here.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    folder_ = pattern;
    const std::string data = folder_ + "/data";
    const std::string sock = folder_ + "/sock";
    const std::string log = folder_ + "/postgres.log";
    if (::mkdir(sock.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + sock);
    // Opened here and handed to postgres as a descriptor. Appending keeps the output of every
    // start attempt in one log.
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0) throw std::runtime_error("cannot open " + log);
    // Closes our copy of the descriptor on every way out, exceptions included; postgres goes on
    // writing through its own.
    std::unique_ptr<int, void (*)(int*)> closeLog(new int(logFd), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    // mkdtemp makes the folder for its owner alone, so nobody could not even enter it without
    // this. The data folder is missing from the list because initdb creates it, already running as
    // that user.
    if (dropPrivileges_) {
        for (const std::string& p : {folder_, sock, log}) {
            if (::chown(p.c_str(), uid_, gid_) != 0) throw std::runtime_error("cannot give " + p + " to nobody");
        }
    }

    user_ = kSuperuser;
    // The C locale makes sorting the same on every machine, and --no-sync skips flushing files
    // that are thrown away anyway.
    const Outcome init = Run({bin_ + "/initdb", "-D", data, "-U", user_, "-E", "UTF8", "--locale=C",
                              "--auth-local=trust", "--auth-host=trust", "--no-sync"},
                             as, folder_);
    if (init.code != 0) throw std::runtime_error("initdb failed (" + Describe(init) + ")");
    {
        // Only the unix socket and 127.0.0.1 are let in.
        std::ofstream hba(data + "/pg_hba.conf", std::ios::trunc);
        hba << "local all all trust\nhost all all 127.0.0.1/32 trust\n";
        if (!hba) throw std::runtime_error("cannot write pg_hba.conf");
    }

    std::string why;
    // Only a postgres that exits early leads to another round with a new port; other failures
    // throw at once.
    for (int attempt = 0; attempt < 5 && postgres_ < 0; ++attempt) {
        port_ = FreePort();
        if (port_ == 0) throw std::runtime_error("no free port on 127.0.0.1");
        std::vector<std::string> argv = {bin_ + "/postgres",
                                         "-D", data,
                                         "-c", "port=" + std::to_string(port_),
                                         "-c", "listen_addresses=127.0.0.1",
                                         "-c", "unix_socket_directories=" + sock,
                                         "-c", "max_connections=200"};
        // Quicker, at the price of data that may not survive a crash of the machine.
        if (!durable) argv.insert(argv.end(), {"-c", "fsync=off", "-c", "full_page_writes=off"});
        // stderr is left at -1 and so joins stdout in the log. The last value asks for postgres to
        // be stopped if this process dies.
        const pid_t pid = Spawn({std::move(argv), as, folder_, logFd, -1, true});
        if (pid < 0) throw std::runtime_error("cannot start postgres");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool ready = false, exited = false;
        while (!ready && !exited && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Looks without blocking. A match also reaps the process, so it must not be waited for
            // again.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            const Outcome probe = Run({bin_ + "/pg_isready", "-q", "-h", "127.0.0.1", "-p", std::to_string(port_),
                                       "-U", user_, "-d", "postgres"});
            ready = probe.code == 0;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // postgres_ is set only once the server is ready. Until then Stop knows nothing of the
        // process, which is why the timeout branch kills and reaps it itself.
        if (ready) {
            postgres_ = pid;
        } else if (exited) {
            why = "postgres exited at start: " + Tail(log);  // most likely the port was taken meanwhile: try another
        } else {
            ::kill(pid, SIGQUIT);
            WaitFor(pid);
            throw std::runtime_error("postgres was not ready within 60 s: " + Tail(log));
        }
    }
    if (postgres_ < 0) throw std::runtime_error(why);
    // Connects to the "postgres" database, which initdb creates, because a new database has to be
    // made from an existing one.
    Psql(UriOf("postgres"), std::string("CREATE DATABASE ") + kFirstDatabase);
    uri_ = UriOf(kFirstDatabase);
}

void PostgresCluster::Stop() {
    // A forked copy of the test process holds this object too, and its destructor must not take
    // the server from the parent.
    if (owner_ != ::getpid()) return;
    if (postgres_ > 0) {
        const Identity identity{uid_, gid_};
        // pg_ctl refuses to run as root, so it runs as the same user as the server. Fast mode
        // disconnects clients instead of waiting for them to leave.
        const Outcome stop = Run({bin_ + "/pg_ctl", "stop", "-D", folder_ + "/data", "-m", "fast", "-w", "-t", "60"},
                                 dropPrivileges_ ? &identity : nullptr, folder_);
        if (stop.code != 0) ::kill(postgres_, SIGQUIT);
        // pg_ctl only sees the server off; as our child it still has to be reaped here, also after
        // the SIGQUIT.
        WaitFor(postgres_);
        postgres_ = -1;
    }
    if (!folder_.empty()) {
        // Errors are ignored, since this also runs from the destructor. Clearing folder_ makes a
        // second Stop do nothing.
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

std::string PostgresCluster::UriOf(const std::string& database) const {
    return "postgresql://" + user_ + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::CreateDatabase() {
    static std::mutex mutex;
    int n;
    {
        // Guards only the counter, so several threads can create databases at once. Process 4242
        // with the counter at 3 gets records_4242_3.
        std::lock_guard lock(mutex);
        n = ++databases_;
    }
    const std::string name = "records_" + std::to_string(::getpid()) + "_" + std::to_string(n);
    Psql(UriOf("postgres"), "CREATE DATABASE " + name);
    return UriOf(name);
}

std::string PostgresCluster::Psql(const std::string& uri, const std::string& sql) const {
    // -X ignores the user's psqlrc, and -A with -t prints bare values without headings or padding.
    // Several statements in one string share a transaction, so CREATE DATABASE needs a call of its
    // own.
    const Outcome o = Run({bin_ + "/psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", uri, "-c", sql});
    if (o.code != 0) throw std::runtime_error("psql failed on \"" + sql + "\" (" + Describe(o) + ")");
    return Trimmed(o.out);
}

// Starts the cluster on the first call and answers the same pointer from then on; the static keeps
// ownership. Null with `installed` false means no PostgreSQL, null with it true means that the
// start failed, and `problem` tells why in both cases.
PostgresCluster* PostgresCluster::Shared(std::string* problem, bool* installed) {
    static std::mutex mutex;
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string why;
    static bool tried = false, found = false;
    std::lock_guard lock(mutex);
    if (!tried) {
        // Set before the attempt, so a failed start is remembered and not repeated for each test.
        // The lock is held throughout, so other threads wait for the outcome.
        tried = true;
        why = NotInstalled();
        found = why.empty();
        if (found) {
            try {
                cluster = std::make_unique<PostgresCluster>();
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
    }
    if (problem) *problem = why;
    if (installed) *installed = found;
    return cluster.get();
}

}  // namespace records::testing
