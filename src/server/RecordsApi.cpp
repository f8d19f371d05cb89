/*
 * Turns one parsed HTTP request into a JSON response over a record store. Handle wraps Dispatch,
 * which spends the client's rate limit, matches the raw path to a route, checks method, body size
 * and the name in the path, and then runs one handler. Handlers check the header and body they use
 * before they acquire the calling thread's store, so malformed input costs no storage work. Store
 * failures are mapped to HTTP answers in StorageTrouble, which may also discard the store. The two
 * rate limiters are shared by all calling threads, while the store comes from StoreAccess on each
 * request.
 */
#include "server/RecordsApi.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

#include "records/Validation.h"
#include "server/Secrets.h"

namespace server {
namespace {

using nlohmann::json;

// Deeper than any body the API takes; refusing early keeps hostile nesting cheap.
constexpr int kMaxJsonDepth = 16;
// Used by CountOf when the query has no count.
constexpr int kDefaultListing = 13;
// Seconds a client is asked to wait before trying an unavailable storage again.
constexpr int kUnavailableRetrySeconds = 5;

// The replace handler swaps invalid UTF-8 for the replacement character. The default handler would
// throw on it, and the client would get a 500 instead of the answer meant for it.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Response Answer(int status, const json& body) {
    Response response;
    response.status = status;
    response.body = Dump(body);
    return response;
}

Response Error(int status, std::string_view message) { return Answer(status, json{{"error", message}}); }

// For answers Dispatch gives before a handler runs. Those return early and skip the step at its
// end that fills in the route, so the route is set here.
Response Refusal(int status, std::string_view message, std::string route) {
    Response response = Error(status, message);
    response.route = std::move(route);
    return response;
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Visible ASCII only; anything else must arrive percent-encoded.
bool RawPathIsClean(std::string_view path) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative and compare
    // below 0x21 by accident, not by its real value.
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// Every '%' must be followed by two hex digits; '+' stays a plus in a path.
std::optional<std::string> PercentDecode(std::string_view raw) {
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            decoded += raw[i];
            continue;
        }
        // Both digits must exist before they are read. In "a%2" the '%' is at 1 and 1 + 2 reaches
        // the size 3, so it is refused; in "%41" 0 + 2 is still inside, and (4 << 4) | 1 gives 65,
        // 'A'.
        if (i + 2 >= raw.size()) return std::nullopt;
        const auto high = HexDigit(raw[i + 1]);
        const auto low = HexDigit(raw[i + 2]);
        if (!high || !low) return std::nullopt;
        decoded += static_cast<char>((*high << 4) | *low);
        i += 2;
    }
    return decoded;
}

// Splits after the leading slash and keeps empty segments, so "/v1/health/" gives "v1", "health"
// and "", and Match finds no route for it. A path without a leading slash gives no segments. The
// views point into the path, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    if (path.empty() || path[0] != '/') return segments;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = path.find('/', start);
        segments.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

// The address a rate limit is kept for: the address itself, or for IPv6 its /64, which one host usually holds whole.
std::string ClientKey(const std::string& address) {
    std::array<unsigned char, 16> bytes{};
    // Text without a colon is taken as IPv4 and is its own key. Text that inet_pton refuses is
    // also used unchanged, so a client still gets a bucket.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1)
        return address;
    static constexpr unsigned char kMappedV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::equal(bytes.begin(), bytes.begin() + 12, kMappedV4)) return address;
    // Clears the lower 64 bits: 2001:db8:1:2:3:4:5:6 becomes the key "2001:db8:1:2::/64", the same
    // as for its neighbours in that network.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET6, bytes.data(), text.data(), text.size()) == nullptr) return address;
    return std::string(text.data()) + "/64";
}

// Parses a request body that must be one JSON object: no key twice at any level, bounded nesting.
std::optional<json> ParseObject(const std::string& body, std::string& problem) {
    std::vector<std::optional<std::set<std::string>>> keys;  // one per open container; arrays hold none
    bool duplicate = false;
    bool tooDeep = false;
    // The parser keeps the last of two equal keys without complaint, so duplicates have to be
    // caught while it runs. The callback returns true throughout: it drops nothing from the value
    // and just sets flags, which are read after the parse.
    const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        switch (event) {
            case json::parse_event_t::object_start:
                keys.emplace_back(std::set<std::string>{});
                break;
            case json::parse_event_t::array_start:
                // Arrays push an empty entry so that each end event pops its own container. In
                // {"a":[{"x":1},{"x":2}]} both objects get a set of their own, and "x" is no
                // duplicate.
                keys.emplace_back(std::nullopt);
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case json::parse_event_t::key:
                if (!keys.empty() && keys.back() && parsed.is_string() &&
                    !keys.back()->insert(parsed.get_ref<const std::string&>()).second)
                    duplicate = true;
                break;
            case json::parse_event_t::value:
                break;
        }
        return true;
    };
    json value = json::parse(body, watch, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value. It must be tested
    // first, since the value holds nothing usable then.
    if (value.is_discarded()) {
        problem = tooDeep ? "the body nests too deep" : "the body is not valid JSON";
        return std::nullopt;
    }
    if (tooDeep) {
        problem = "the body nests too deep";
        return std::nullopt;
    }
    if (!value.is_object()) {
        problem = "the body must be a JSON object";
        return std::nullopt;
    }
    if (duplicate) {
        problem = "the body holds a key twice";
        return std::nullopt;
    }
    return value;
}

// Gives nothing for a missing score, a non-number, a fraction or a number out of range. 5.0 is
// refused too, because the parser stores it as a float. The caller answers all of these with one
// message.
std::optional<int> ScoreOf(const json& body) {
    const auto found = body.find("score");
    if (found == body.end()) return std::nullopt;
    // is_number_integer is also true for unsigned values, so this test comes first. The range is
    // checked in 64 bits before narrowing: 4294967301 is refused here, where a cast to a 32-bit
    // int would make it 5.
    if (found->is_number_unsigned()) {
        const auto score = found->get<std::uint64_t>();
        if (score > static_cast<std::uint64_t>(records::kMaxScore)) return std::nullopt;
        return static_cast<int>(score);
    }
    if (found->is_number_integer()) {
        const auto score = found->get<std::int64_t>();
        if (!records::IsScore(score)) return std::nullopt;
        return static_cast<int>(score);
    }
    return std::nullopt;
}

// "count" from the query: absent is the default; present, once, as 1 to 3 digits of 1..50.
std::optional<int> CountOf(const Request& request) {
    std::optional<int> count;
    for (const auto& [key, value] : request.query) {
        if (key != "count") continue;
        // A second count is refused even if it repeats the first. The three-digit cap keeps parsed
        // at 999 or less, so the sum below cannot overflow; "007" passes as 7.
        if (count || value.empty() || value.size() > 3) return std::nullopt;
        int parsed = 0;
        for (const char c : value) {
            if (c < '0' || c > '9') return std::nullopt;
            parsed = parsed * 10 + (c - '0');
        }
        if (parsed < 1 || parsed > records::kMaxListing) return std::nullopt;
        count = parsed;
    }
    return count.value_or(kDefaultListing);
}

// The secret of "Bearer <secret>", or nothing when the header has another form.
std::optional<std::string_view> BearerSecret(std::string_view header) {
    constexpr std::string_view kScheme = "bearer";
    // Something must follow the scheme, which also makes the read of header[at] below stay in
    // bounds.
    if (header.size() <= kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if ((header[i] | 0x20) != kScheme[i]) return std::nullopt;
    // At least one space must end the scheme, so "Bearerabc" is refused. Further spaces, and
    // trailing spaces or tabs, are trimmed. The result is a view into the header, so the caller's
    // string must outlive it.
    std::size_t at = kScheme.size();
    if (header[at] != ' ') return std::nullopt;
    while (at < header.size() && header[at] == ' ') ++at;
    std::size_t end = header.size();
    while (end > at && (header[end - 1] == ' ' || header[end - 1] == '\t')) --end;
    const std::string_view secret = header.substr(at, end - at);
    if (!LooksLikeSecret(secret)) return std::nullopt;
    return secret;
}

// One text for a missing, malformed or unknown secret, so the answer does not tell which of them
// it was.
constexpr std::string_view kBadSecret = "a valid \"Authorization: Bearer <secret>\" header is required";

// A default-constructed match means no route. The parameter views the request's path and must not
// outlive it.
struct RouteMatch {
    enum Kind { none, health, players, scores, table, achievement } kind = none;
    std::string_view parameter;  // raw, still percent-encoded
    std::string_view allowed;    // the methods the route answers
    std::string label;
};

// Compares raw segments, so an encoded slash in a name does not split it: "/v1/tables/a%2Fb" has
// three segments and the parameter "a%2Fb". An empty name or an extra segment gives no route. The
// label keeps its placeholder until Dispatch fills it in.
RouteMatch Match(std::string_view path) {
    const auto segments = Segments(path);
    if (segments.size() < 2 || segments[0] != "v1") return {};
    if (segments.size() == 2 && segments[1] == "health") return {RouteMatch::health, {}, "GET", "/v1/health"};
    if (segments.size() == 2 && segments[1] == "players") return {RouteMatch::players, {}, "POST", "/v1/players"};
    if (segments.size() == 4 && segments[1] == "tables" && !segments[2].empty() && segments[3] == "scores")
        return {RouteMatch::scores, segments[2], "POST", "/v1/tables/{table}/scores"};
    if (segments.size() == 3 && segments[1] == "tables" && !segments[2].empty())
        return {RouteMatch::table, segments[2], "GET", "/v1/tables/{table}"};
    if (segments.size() == 3 && segments[1] == "achievements" && !segments[2].empty())
        return {RouteMatch::achievement, segments[2], "POST", "/v1/achievements/{id}"};
    return {};
}

std::string ReplaceFirst(std::string text, std::string_view from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// The limiters read options_, since the parameter has been moved from by then. This relies on
// options_ being declared before them in the class. The StoreAccess is kept by reference and must
// outlive this object.
RecordsApi::RecordsApi(StoreAccess& stores, ApiOptions options)
    : stores_(stores),
      options_(std::move(options)),
      requestLimiter_(options_.requests, options_.maxClients),
      registrationLimiter_(options_.registrations, options_.maxClients) {}

// The last stop for exceptions: as the method is noexcept, one that escaped would end the process.
// The fallback body is a literal, so no JSON is built after a failure.
Response RecordsApi::Handle(const Request& request) noexcept {
    try {
        Response response = Dispatch(request);
        response.headers.emplace_back("Cache-Control", "no-store");
        return response;
    } catch (...) {
        Response response;
        response.status = 500;
        response.body = R"({"error":"internal error"})";
        return response;
    }
}

Response RecordsApi::Dispatch(const Request& request) {
    const std::string client = ClientKey(request.client);
    // Taken before any other check, so requests that end in 400, 404 or 405 use up the limit too.
    // A nonzero result is the wait sent as Retry-After; zero lets the request go on.
    if (const int wait = requestLimiter_.Take(client, RateLimiter::Clock::now())) {
        Response response = Refusal(429, "too many requests; try again later", "(rate limited)");
        response.headers.emplace_back("Retry-After", std::to_string(wait));
        return response;
    }
    if (!RawPathIsClean(request.path)) return Refusal(400, "the path is not well percent-encoded", "(bad path)");
    const RouteMatch route = Match(request.path);
    if (route.kind == RouteMatch::none) return Refusal(404, "no such route", "(unknown route)");
    // HEAD is matched and handled as GET, which is why Allow names both for GET routes.
    const std::string_view method = request.method == "HEAD" ? std::string_view("GET") : request.method;
    if (method != route.allowed) {
        Response response = Refusal(405, "method not allowed", route.label);
        response.headers.emplace_back("Allow", route.allowed == "GET" ? "GET, HEAD" : std::string(route.allowed));
        return response;
    }
    // Exactly 4096 bytes still pass; 4097 are refused.
    if (request.body.size() > kMaxBody) return Refusal(413, "the body is larger than 4096 bytes", route.label);
    std::string name;
    if (route.kind == RouteMatch::scores || route.kind == RouteMatch::table || route.kind == RouteMatch::achievement) {
        // Decoding comes after the split into segments, and the decoded name must be a known table
        // or achievement before a handler or the log route sees it.
        const auto decoded = PercentDecode(route.parameter);
        if (!decoded) return Refusal(400, "the path is not well percent-encoded", route.label);
        name = *decoded;
        const bool achievement = route.kind == RouteMatch::achievement;
        const bool known =
            achievement ? records::LevelOfAchievement(name).has_value() : records::LevelOfTable(name).has_value();
        if (!known) return Refusal(400, achievement ? "unknown achievement" : "unknown leaderboard", route.label);
    }
    Response response;
    switch (route.kind) {
        case RouteMatch::health:
            response = Health(request);
            break;
        case RouteMatch::players:
            response = Register(request);
            break;
        case RouteMatch::scores:
            response = PostScore(request, name);
            break;
        case RouteMatch::table:
            response = Leaderboard(request, name);
            break;
        case RouteMatch::achievement:
            response = Unlock(request, name);
            break;
        case RouteMatch::none:
            break;
    }
    // Checked names hold no byte a log line must fear; the space of an achievement stays encoded, as it came.
    const std::string shown = ReplaceFirst(name, " ", "%20");
    // Routes without a parameter have an empty name and no placeholder, so their label stays as it
    // is.
    response.route = ReplaceFirst(ReplaceFirst(route.label, "{id}", shown), "{table}", shown);
    return response;
}

// Reports the message through warn and hides it from the client behind a fixed text. For
// unavailable it also discards the thread's store, so a store pointer the caller holds may dangle
// afterwards; callers return at once.
Response RecordsApi::StorageTrouble(records::StoreError error, const std::string& message) {
    if (options_.warn) options_.warn("storage: " + message);
    switch (error) {
        case records::StoreError::full:
            return Error(507, "storage full");
        case records::StoreError::unavailable: {
            stores_.Discard();
            Response response = Error(503, "storage unavailable");
            response.headers.emplace_back("Retry-After", std::to_string(kUnavailableRetrySeconds));
            return response;
        }
        default:
            return Error(500, "internal storage error");
    }
}

// Acquires the store and asks for its schema version, so ok also means that a store could be
// opened.
Response RecordsApi::Health(const Request&) {
    const auto store = stores_.Acquire();
    if (!store) return StorageTrouble(store.error, store.message);
    return Answer(200, json{{"ok", true}, {"schema", (*store.value)->SchemaVersion()}});
}

Response RecordsApi::Register(const Request& request) {
    // Comes on top of the request limit and before the body is parsed, so failed attempts such as
    // a bad or taken name count as well.
    if (const int wait = registrationLimiter_.Take(ClientKey(request.client), RateLimiter::Clock::now())) {
        Response response = Error(429, "too many registrations; try again later");
        response.headers.emplace_back("Retry-After", std::to_string(wait));
        return response;
    }
    std::string problem;
    const auto body = ParseObject(request.body, problem);
    if (!body) return Error(400, problem);
    const auto found = body->find("name");
    if (found == body->end() || !found->is_string()) return Error(400, "the body needs \"name\" as a string");
    const std::string& name = found->get_ref<const std::string&>();
    if (const std::string nameProblem = records::NameProblem(name); !nameProblem.empty())
        return Error(400, nameProblem);
    const auto secret = NewSecret();
    if (!secret) return Error(500, "no secret could be made");
    const auto store = stores_.Acquire();
    if (!store) return StorageTrouble(store.error, store.message);
    // The store receives just the hash. The plain secret goes out in the 201 answer below and
    // cannot be asked for again through these routes.
    const auto player = (*store.value)->AddPlayer(name, SecretHash(*secret));
    if (!player) {
        // A taken name is the client's problem, not the storage's, so it is answered here without
        // a warning.
        if (player.error == records::StoreError::conflict) return Error(409, "the name is taken");
        return StorageTrouble(player.error, player.message);
    }
    return Answer(201, json{{"name", player.value->name}, {"secret", *secret}});
}

std::optional<records::Player> RecordsApi::Authenticate(records::Store& store, std::string_view secret,
                                                        Response& refusal) {
    auto player = store.FindPlayerBySecretHash(SecretHash(secret));
    if (player) return std::move(*player.value);
    // Only notFound means a wrong secret. Other errors go through StorageTrouble, which may
    // discard the store behind this reference, so callers must not use the store after an empty
    // result.
    refusal = player.error == records::StoreError::notFound ? Error(401, kBadSecret)
                                                            : StorageTrouble(player.error, player.message);
    return std::nullopt;
}

// Checks the header, then the body, then the score, and acquires the store last. The table name
// was already checked by Dispatch.
Response RecordsApi::PostScore(const Request& request, const std::string& table) {
    const auto secret = BearerSecret(request.authorization);
    if (!secret) return Error(401, kBadSecret);
    std::string problem;
    const auto body = ParseObject(request.body, problem);
    if (!body) return Error(400, problem);
    const auto score = ScoreOf(*body);
    if (!score) return Error(400, "the body needs \"score\" as an integer from 0 to 10000000");
    const auto store = stores_.Acquire();
    if (!store) return StorageTrouble(store.error, store.message);
    Response refusal;
    const auto player = Authenticate(**store.value, *secret, refusal);
    if (!player) return refusal;
    const auto best = (*store.value)->PostScore(table, *player, *score);
    if (!best) return StorageTrouble(best.error, best.message);
    return Answer(200, json{{"best", *best.value}, {"table", table}});
}

Response RecordsApi::Leaderboard(const Request& request, const std::string& table) {
    const auto count = CountOf(request);
    if (!count) return Error(400, "count must be an integer from 1 to 50");
    std::optional<std::string_view> secret;
    // Without the header the listing is anonymous. A header that is present must be valid: a
    // malformed or unknown secret gives 401, not an anonymous listing.
    if (!request.authorization.empty()) {
        secret = BearerSecret(request.authorization);
        if (!secret) return Error(401, kBadSecret);
    }
    const auto store = stores_.Acquire();
    if (!store) return StorageTrouble(store.error, store.message);
    std::optional<records::Player> caller;
    if (secret) {
        Response refusal;
        caller = Authenticate(**store.value, *secret, refusal);
        if (!caller) return refusal;
    }
    // A null player stands for the anonymous caller.
    const auto listing = (*store.value)->Around(table, caller ? &*caller : nullptr, *count);
    if (!listing) return StorageTrouble(listing.error, listing.message);
    // Starts as an array so that an empty listing is sent as [] and not as null.
    json results = json::array();
    for (const records::Entry& entry : listing.value->entries)
        results.push_back(json{{"name", entry.name}, {"score", entry.score}, {"position", entry.position}});
    return Answer(200, json{{"table", table}, {"combined", listing.value->combined}, {"results", std::move(results)}});
}

// Needs no body and ignores one that is sent; the path and the secret say it all.
Response RecordsApi::Unlock(const Request& request, const std::string& achievement) {
    const auto secret = BearerSecret(request.authorization);
    if (!secret) return Error(401, kBadSecret);
    const auto store = stores_.Acquire();
    if (!store) return StorageTrouble(store.error, store.message);
    Response refusal;
    const auto player = Authenticate(**store.value, *secret, refusal);
    if (!player) return refusal;
    const auto unlocked = (*store.value)->Unlock(*player, achievement);
    if (!unlocked) return StorageTrouble(unlocked.error, unlocked.message);
    return Answer(200, json{{"id", achievement}, {"unlocked", true}});
}

}  // namespace server
