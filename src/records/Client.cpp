/*
 * Talks to the score server over HTTP or HTTPS, with JSON bodies. Each public call builds a path
 * and body and hands them to Impl::Exchange along with a small parser for its answer; Exchange
 * does the transfer, limits the size and sorts the result into ok, rejected or unavailable. A
 * server URL should pass through NormalizeUrl first, because the constructor and SendsInClear take
 * it apart with Split, which relies on that exact form. Values from the server are checked before
 * a reply counts as ok.
 */
#include "records/Client.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "records/Validation.h"

namespace records {

namespace {

constexpr std::size_t kMaxUrlBytes = 255;
constexpr std::size_t kShownMessageBytes = 160;
constexpr std::size_t kSecretHexDigits = 64;

// Plain ranges rather than isalnum, so the C locale has no influence and bytes above 0x7F do not
// match.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True for empty text as well, so the caller has to check the length itself.
bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A server's message made safe for one log line: printable ASCII only, and short.
std::string Shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, kShownMessageBytes)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > kShownMessageBytes) out += "...";
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct Parts {
    std::string scheme, host;
    int port = 0;
};

// Splits a canonical URL made by NormalizeUrl.
Parts Split(std::string_view url) {
    Parts p;
    const auto colon = url.find("://");
    p.scheme = std::string(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 3);
    const auto last = rest.rfind(':');
    std::string_view host = rest.substr(0, last);
    // The brackets belong to the URL syntax only; the connection and the "::1" test in
    // SendsInClear need the bare address.
    if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    p.host = std::string(host);
    std::from_chars(rest.data() + last + 1, rest.data() + rest.size(), p.port);
    return p;
}

// Phrases for Reply::message when no complete HTTP answer came. An answer over the size limit also
// ends the transfer early, but Exchange gives its own text for that.
std::string ErrorText(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection: return "cannot connect";
        case httplib::Error::ConnectionTimeout: return "no connection in time";
        case httplib::Error::Read: return "no answer in time";
        case httplib::Error::Write: return "could not send the request";
        case httplib::Error::SSLConnection: return "the TLS handshake failed";
        case httplib::Error::SSLLoadingCerts: return "cannot load the trusted certificates";
        case httplib::Error::SSLServerVerification: return "its certificate could not be verified";
        case httplib::Error::Canceled: return "the answer was cut off";
        default: return "the request failed (" + httplib::to_string(error) + ")";
    }
}

}  // namespace

struct Client::Impl {
    std::unique_ptr<httplib::ClientImpl> http;

    // One request; `parse` turns a 2xx body into the value, false when it cannot.
    template <typename T, typename Parse>
    Reply<T> Exchange(const char* method, const std::string& path, const std::string& body, std::string_view secret,
                      Parse parse) {
        // The value in the reply counts only when the outcome is ok: a parser may have filled part
        // of it before giving up. The status is set only once an HTTP answer has arrived.
        Reply<T> reply;
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.set_header("Accept", "application/json");
        if (!secret.empty()) request.set_header("Authorization", "Bearer " + std::string(secret));
        if (!body.empty()) {
            request.body = body;
            request.set_header("Content-Type", "application/json");
        }
        std::string answer;
        bool tooLarge = false;
        // Receives the body piece by piece, so an oversized answer is stopped while it comes in
        // instead of after it has filled memory. The test precedes the append, which keeps the
        // text within the limit; returning false aborts the transfer and makes send fail.
        request.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
            if (answer.size() + n > kMaxAnswerBytes) {
                tooLarge = true;
                return false;
            }
            answer.append(data, n);
            return true;
        };
        httplib::Response response;
        httplib::Error error = httplib::Error::Success;
        // Fails for transport trouble only; an answer with an error status such as 404 or 500
        // still counts as sent and is sorted further down.
        if (!http->send(request, response, error)) {
            reply.outcome = Outcome::unavailable;
            reply.message = tooLarge ? "its answer is larger than " + std::to_string(kMaxAnswerBytes / 1024) + " KiB"
                                     : ErrorText(error);
            return reply;
        }
        reply.status = response.status;
        // Does not throw on bad JSON. An error answer may have any body, in which case the message
        // shows just the status.
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        if (response.status >= 200 && response.status < 300) {
            if (!json.is_discarded() && json.is_object() && parse(json, reply.value)) {
                reply.outcome = Outcome::ok;
            } else {
                reply.outcome = Outcome::unavailable;
                reply.message = "unreadable answer (status " + std::to_string(response.status) + ")";
            }
            return reply;
        }
        std::string why;
        if (!json.is_discarded() && json.is_object() && json.contains("error") && json["error"].is_string())
            why = json["error"].get<std::string>();
        // A server that echoes the secret back must not get it into a log line.
        if (!secret.empty())
            for (auto at = why.find(secret); at != std::string::npos; at = why.find(secret)) why.replace(at, secret.size(), "(secret)");
        // Shown must run after the secret has been replaced: its cut at 160 bytes could leave part
        // of a secret that the search no longer matches.
        reply.message = "status " + std::to_string(response.status) + (why.empty() ? "" : ": " + Shown(why));
        // Rejected means that repeating the same request will not help: 400 and 404 are rejected,
        // while 429, 500 and an unfollowed redirect such as 302 are unavailable.
        const bool permanent = response.status >= 400 && response.status < 500 && response.status != 429;
        reply.outcome = permanent ? Outcome::rejected : Outcome::unavailable;
        if (response.status == 429 || response.status == 503) {
            int seconds = 0;
            const std::string retry = response.get_header_value("Retry-After");
            // The seconds stay 0 when the header is absent or holds a date, since from_chars
            // writes nothing without leading digits. "120" gives 120, and "7200" is cut to 3600.
            std::from_chars(retry.data(), retry.data() + retry.size(), seconds);
            reply.retryAfterSeconds = std::clamp(seconds, 0, 3600);
        }
        return reply;
    }
};

Client::Client(std::string_view server) : Client(server, Timeouts{}) {}

// Expects the canonical form that NormalizeUrl returns. Nothing is sent here; the constructor only
// prepares the HTTP client, whose type follows the scheme.
Client::Client(std::string_view server, Timeouts timeouts) : server_(server), impl_(std::make_unique<Impl>()) {
    const Parts parts = Split(server_);
    if (parts.scheme == "https") {
        auto tls = std::make_unique<httplib::SSLClient>(parts.host, parts.port);
        tls->enable_server_certificate_verification(true);
        impl_->http = std::move(tls);
    } else {
        impl_->http = std::make_unique<httplib::ClientImpl>(parts.host, parts.port);
    }
    impl_->http->set_connection_timeout(timeouts.connect);
    impl_->http->set_read_timeout(timeouts.read);
    impl_->http->set_write_timeout(timeouts.write);
    // A redirect is handed back as its 3xx status, which Exchange reports as unavailable, so the
    // secret is not carried on to another address.
    impl_->http->set_follow_location(false);
}

// Defaulted here, where Impl is a complete type that can be destroyed.
Client::~Client() = default;

Reply<int> Client::Health() {
    return impl_->Exchange<int>("GET", "/v1/health", {}, {}, [](const nlohmann::json& j, int& schema) {
        if (!j.contains("schema") || !j["schema"].is_number_integer()) return false;
        schema = j["schema"].get<int>();
        return true;
    });
}

Reply<Registration> Client::Register(std::string_view name) {
    // dump throws on invalid UTF-8, so the name has to be valid before it gets here.
    const std::string body = nlohmann::json{{"name", name}}.dump();
    return impl_->Exchange<Registration>("POST", "/v1/players", body, {}, [](const nlohmann::json& j, Registration& r) {
        if (!j.contains("name") || !j["name"].is_string() || !j.contains("secret") || !j["secret"].is_string())
            return false;
        r.name = j["name"].get<std::string>();
        r.secret = j["secret"].get<std::string>();
        // The name kept is the one in the answer, so it goes through the name rules again. The
        // secret must be exactly 64 lowercase hex digits, or the whole registration counts as
        // unreadable.
        return NameProblem(r.name).empty() && r.secret.size() == kSecretHexDigits && IsLowerHex(r.secret);
    });
}

Reply<int> Client::PostScore(std::string_view secret, std::string_view table, int score) {
    const std::string body = nlohmann::json{{"score", score}}.dump();
    return impl_->Exchange<int>("POST", "/v1/tables/" + PathSegment(table) + "/scores", body, secret,
                                [](const nlohmann::json& j, int& best) {
                                    if (!j.contains("best") || !j["best"].is_number_integer()) return false;
                                    // Read wide and checked before narrowing: 4294967297 cast
                                    // straight to a 32-bit int would turn into 1 and look like a
                                    // plausible score.
                                    const auto value = j["best"].get<long long>();
                                    if (!IsScore(value)) return false;
                                    best = static_cast<int>(value);
                                    return true;
                                });
}

Reply<Listing> Client::Table(std::string_view table, int count, std::string_view secret) {
    // A count of 0 or below asks for one row. The parser captures the clamped number and holds the
    // server to it.
    count = std::clamp(count, 1, kMaxListing);
    const std::string path = "/v1/tables/" + PathSegment(table) + "?count=" + std::to_string(count);
    return impl_->Exchange<Listing>("GET", path, {}, secret, [count](const nlohmann::json& j, Listing& listing) {
        if (!j.contains("results") || !j["results"].is_array()) return false;
        // Optional: when absent or not a boolean it reads as false and the listing is still
        // accepted.
        listing.combined = j.contains("combined") && j["combined"].is_boolean() && j["combined"].get<bool>();
        for (const auto& row : j["results"]) {
            // Counts accepted rows only, so a skipped row does not use up a place. An empty array
            // is a valid listing without entries.
            if (static_cast<int>(listing.entries.size()) >= count) break;
            // Rows the game could not show are left out rather than trusted.
            if (!row.is_object() || !row.contains("name") || !row["name"].is_string() || !row.contains("score") ||
                !row["score"].is_number_integer() || !row.contains("position") || !row["position"].is_number_integer())
                continue;
            Entry e;
            e.name = row["name"].get<std::string>();
            const auto score = row["score"].get<long long>();
            const auto position = row["position"].get<long long>();
            // The upper limit on the position also makes the cast to int below lossless.
            if (!NameProblem(e.name).empty() || !IsScore(score) || position < 1 || position > 1'000'000'000) continue;
            e.score = static_cast<int>(score);
            e.position = static_cast<int>(position);
            listing.entries.push_back(std::move(e));
        }
        return true;
    });
}

// Sends "{}" instead of nothing, because Exchange sets a JSON content type only for a non-empty
// body.
Reply<bool> Client::Unlock(std::string_view secret, std::string_view achievement) {
    return impl_->Exchange<bool>("POST", "/v1/achievements/" + PathSegment(achievement), "{}", secret,
                                 [](const nlohmann::json& j, bool& unlocked) {
                                     unlocked = j.contains("unlocked") && j["unlocked"].is_boolean() &&
                                                j["unlocked"].get<bool>();
                                     // The flag doubles as the parser's verdict: a 2xx answer that
                                     // does not say true is reported as unavailable, so an ok
                                     // reply always holds true.
                                     return unlocked;
                                 });
}

std::optional<std::string> Client::NormalizeUrl(std::string_view url, std::string& problem) {
    if (url.size() > kMaxUrlBytes) {
        problem = "the URL is longer than " + std::to_string(kMaxUrlBytes) + " characters";
        return std::nullopt;
    }
    const auto schemeEnd = url.find("://");
    // Without "://" the scheme is taken as empty rather than as the whole text; the test below
    // then refuses it.
    const std::string scheme = Lower(url.substr(0, schemeEnd == std::string_view::npos ? 0 : schemeEnd));
    if (schemeEnd == std::string_view::npos || (scheme != "http" && scheme != "https")) {
        problem = "a server URL starts with http:// or https://";
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // One closing slash is forgiven. Of two, the first remains and is refused as a path.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.find_first_of("/?#") != std::string_view::npos) {
        problem = "a server URL has no path, query or fragment";
        return std::nullopt;
    }
    if (rest.find('@') != std::string_view::npos) {
        problem = "a server URL holds no user name or password";
        return std::nullopt;
    }
    std::string host;
    std::string_view portText;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        // For "[::1]:80" the bracket closes at index 4, so the three characters from index 1 are
        // taken: "::1". A missing bracket gives empty text, which fails the check below.
        const std::string_view inside = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
        const bool ipv6 = close != std::string_view::npos && !inside.empty() &&
                          std::all_of(inside.begin(), inside.end(), [](char c) {
                              return IsAsciiHex(c) || c == ':' || c == '.';
                          });
        if (!ipv6) {
            problem = "the host is not a valid IPv6 address in brackets";
            return std::nullopt;
        }
        host = "[" + Lower(inside) + "]";
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            problem = "only a port may follow the host";
            return std::nullopt;
        }
        if (!rest.empty()) portText = rest.substr(1);
    } else {
        // The first ':' ends the name, so in "a:b:80" the port text is "b:80", which the number
        // check refuses.
        const auto colon = rest.find(':');
        const std::string_view name = rest.substr(0, colon);
        const bool valid = !name.empty() && name.front() != '-' && name.front() != '.' && name.back() != '-' &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               return IsAsciiAlnum(c) || c == '-' || c == '.';
                           });
        if (!valid) {
            problem = "the host must be a name or an address (letters, digits, '-' and '.')";
            return std::nullopt;
        }
        host = Lower(name);
        if (colon != std::string_view::npos) portText = rest.substr(colon + 1);
        if (colon != std::string_view::npos && portText.empty()) {
            problem = "the port is missing after ':'";
            return std::nullopt;
        }
    }
    // The scheme's default port stands when no port text is given.
    int port = scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The number must use up the whole text: "80x" stops before the end and is refused, as are
        // 0 and 70000. A number too big for int comes back as an error from from_chars.
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535 ||
            portText.front() == '+') {
            problem = "the port must be a number from 1 to 65535";
            return std::nullopt;
        }
    }
    // The port is written even when it is the default, because Split looks for the last ':' to
    // find it.
    return scheme + "://" + host + ":" + std::to_string(port);
}

// Tells whether requests would cross a network unencrypted. Plain HTTP to this same machine does
// not count. Takes a canonical URL, so the scheme and host can be compared in lowercase.
bool Client::SendsInClear(std::string_view canonicalUrl) {
    const Parts parts = Split(canonicalUrl);
    if (parts.scheme != "http") return false;
    const bool loopback = parts.host == "localhost" || parts.host == "::1" || parts.host.rfind("127.", 0) == 0;
    return !loopback;
}

// Percent-encodes everything but letters, digits and "-_.~", so a '/' or '?' in a table name
// cannot alter the path: "a b/c" becomes "a%20b%2Fc".
std::string Client::PathSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and the shift
        // would then give a bad index. 0xC3 splits into 12 and 3 and gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace records
