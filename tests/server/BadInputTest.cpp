/*
 * Sends a table of malformed, hostile and borderline requests to a running server and checks the
 * status, the error body and the server's health after each one. Cases builds the table, RunCases
 * plays it in order and returns one Outcome per case at the same index, and the test writes the
 * SQLite and PostgreSQL results side by side as markdown. Within one run the cases share a server
 * and a database, so players and scores accepted early are still there for later cases and for the
 * closing check of the listing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "server/ServerTesting.h"

namespace server::testing {
namespace {

// Which Authorization a case sends.
enum class Auth { none, own, raw };

// Cases fills this by position, so the order of the fields matters. The defaulted ones come last,
// which lets a row stop after the expected status when it needs no Authorization or extra headers.
struct BadInput {
    std::string what;
    std::string method;
    std::string path;
    std::string body;
    // HTTP status that both storages must answer with.
    int expected;
    Auth auth = Auth::none;
    std::vector<std::string> authorization = {};  // Auth::raw: these header values, "{own}" standing for our secret
    httplib::Headers headers = {};
};

const std::string kUnknownSecret(64, 'a');

// Grows a JSON object to exactly size bytes by putting spaces before its last character, so the
// closing brace stays last and the text stays valid JSON. {"score": 5} has 12 bytes, so a size of
// 4096 inserts 4084 spaces. The text must not be empty nor longer than size, because both
// subtractions are unsigned and would wrap.
std::string Padded(std::string json, std::size_t size) {
    json.insert(json.size() - 1, std::string(size - json.size(), ' '));
    return json;
}

// Nested(2) gives {"score": 5, "x": [[]]}. The score is valid and unknown fields are ignored, so
// depth is the one reason left to refuse it. Even Nested(2000) is only 4019 bytes, below the 4096
// accepted as a body, so its 400 cannot be confused with the 413 for size.
std::string Nested(int depth) {
    return R"({"score": 5, "x": )" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// Rows run from top to bottom against one database. Those expecting 201 add players, and those
// expecting 200 on a score post change the owner's entry on Table(4), whose final value RunCases
// checks; a new accepted score above 10000000 or a change to that row would need the check changed
// too.
std::vector<BadInput> Cases() {
    const std::string players = "/v1/players";
    const std::string scores = "/v1/tables/" + Table(4) + "/scores";
    const std::string board = "/v1/tables/" + Table(4);
    // Both helpers take raw JSON for the value, not text to be quoted. That is how a row can send
    // a number, null or a broken escape; a string value must bring its own quotes.
    const auto name = [](const std::string& json) { return R"({"name": )" + json + "}"; };
    const auto score = [](const std::string& json) { return R"({"score": )" + json + "}"; };
    // 24 characters but 96 bytes. Being accepted while 25 plain letters are refused shows that the
    // name limit counts characters, not bytes.
    std::string emoji24;
    for (int i = 0; i < 24; ++i) emoji24 += "\xF0\x9F\x8E\xAE";
    return {
        // Player names
        {"SQL in a player name is stored literally", "POST", players, name(R"("'; DROP TABLE players;--")"), 201},
        {"SQL in a player name, second form", "POST", players, name(R"("a');DELETE FROM scores--")"), 201},
        {"SQL in an overlong player name", "POST", players, name(R"("Robert'); DROP TABLE scores;--")"), 400},
        {"24 characters of 4-byte UTF-8", "POST", players, name("\"" + emoji24 + "\""), 201},
        {"25 characters", "POST", players, name("\"" + std::string(25, 'n') + "\""), 400},
        {"bad UTF-8 bytes in a name", "POST", players, name("\"a\xC3\x28z\""), 400},
        {"overlong UTF-8 form of '/'", "POST", players, name("\"a\xC0\xAFz\""), 400},
        {"lone surrogate escape", "POST", players, name(R"("a\ud800z")"), 400},
        {"control character (BEL)", "POST", players, name(R"("a\u0007b")"), 400},
        {"NUL in a name", "POST", players, name(R"("a\u0000b")"), 400},
        {"newline in a name", "POST", players, name(R"("a\nb")"), 400},
        {"name of spaces only", "POST", players, name(R"("   ")"), 400},
        {"empty name", "POST", players, name(R"("")"), 400},
        {"name as a number", "POST", players, name("5"), 400},
        {"name null", "POST", players, name("null"), 400},
        {"name missing", "POST", players, "{}", 400},
        // Bodies
        {"empty body", "POST", players, "", 400},
        {"JSON array body", "POST", players, "[]", 400},
        {"JSON string body", "POST", players, R"("text")", 400},
        {"JSON number body", "POST", players, "5", 400},
        {"JSON null body", "POST", players, "null", 400},
        {"not JSON", "POST", scores, "score=5", 400, Auth::own},
        {"truncated JSON", "POST", scores, R"({"score": )", 400, Auth::own},
        {"duplicate keys", "POST", scores, R"({"score": 5, "score": 7})", 400, Auth::own},
        {"duplicate keys in a nested object", "POST", players, R"({"name": "dup", "x": {"a": 1, "a": 2}})", 400},
        {"nesting 100 deep", "POST", scores, Nested(100), 400, Auth::own},
        {"nesting 2000 deep", "POST", scores, Nested(2000), 400, Auth::own},
        {"unknown fields are ignored", "POST", scores, R"({"score": 7, "extra": {"a": [1, 2]}})", 200, Auth::own},
        {"body of exactly 4096 bytes", "POST", scores, Padded(score("5"), 4096), 200, Auth::own},
        {"body of 4097 bytes", "POST", scores, Padded(score("5"), 4097), 413, Auth::own},
        {"body of 1 MiB", "POST", scores, Padded(score("5"), 1 << 20), 413, Auth::own},
        // Scores
        {"score -1", "POST", scores, score("-1"), 400, Auth::own},
        {"score 10000001", "POST", scores, score("10000001"), 400, Auth::own},
        {"score 1e9", "POST", scores, score("1e9"), 400, Auth::own},
        {"score \"12\"", "POST", scores, score(R"("12")"), 400, Auth::own},
        {"score 3.5", "POST", scores, score("3.5"), 400, Auth::own},
        {"score 3.0", "POST", scores, score("3.0"), 400, Auth::own},
        {"score null", "POST", scores, score("null"), 400, Auth::own},
        {"score true", "POST", scores, score("true"), 400, Auth::own},
        {"score 2^64", "POST", scores, score("18446744073709551616"), 400, Auth::own},
        {"score -2^63-1", "POST", scores, score("-9223372036854775809"), 400, Auth::own},
        {"score missing", "POST", scores, R"({"points": 5})", 400, Auth::own},
        {"score 0", "POST", scores, score("0"), 200, Auth::own},
        {"score 10000000", "POST", scores, score("10000000"), 200, Auth::own},
        // Secrets
        {"no Authorization", "POST", scores, score("5"), 401},
        {"unknown secret", "POST", scores, score("5"), 401, Auth::raw, {"Bearer " + kUnknownSecret}},
        {"malformed secret", "POST", scores, score("5"), 401, Auth::raw, {"Bearer abc"}},
        {"SQL as the secret", "POST", scores, score("5"), 401, Auth::raw, {"Bearer ' OR '1'='1"}},
        {"Basic scheme", "POST", scores, score("5"), 401, Auth::raw, {"Basic dXNlcjpwYXNz"}},
        {"scheme without a secret", "POST", scores, score("5"), 401, Auth::raw, {"Bearer"}},
        {"own secret in capitals", "POST", scores, score("5"), 401, Auth::raw, {"Bearer {OWN}"}},
        {"own secret and one more digit", "POST", scores, score("5"), 401, Auth::raw, {"Bearer {own}0"}},
        {"two Authorization headers",
         "POST",
         scores,
         score("5"),
         401,
         Auth::raw,
         {"Bearer {own}", "Bearer " + kUnknownSecret}},
        {"unknown secret on a read", "GET", board, "", 401, Auth::raw, {"Bearer " + kUnknownSecret}},
        {"unknown secret unlocking",
         "POST",
         "/v1/achievements/Level%201",
         "",
         401,
         Auth::raw,
         {"Bearer " + kUnknownSecret}},
        // Tables, achievements and percent-encoding
        {"SQL in a table name", "POST", "/v1/tables/2Leaderboard_Level_1'%3B%20DROP%20TABLE%20scores%3B--/scores",
         score("5"), 400, Auth::own},
        {"SQL in a table read", "GET", "/v1/tables/scores%20WHERE%201=1", "", 400},
        {"SQL in an achievement", "POST", "/v1/achievements/Level%201'%20OR%20'1'='1", "", 400, Auth::own},
        {"level 0", "GET", "/v1/tables/" + Table(0), "", 400},
        {"level 31", "GET", "/v1/tables/" + Table(31), "", 400},
        {"level 07", "GET", "/v1/tables/2Leaderboard_Level_07", "", 400},
        {"achievement Level 31", "POST", "/v1/achievements/Level%2031", "", 400, Auth::own},
        {"achievement with a raw plus", "POST", "/v1/achievements/Level+3", "", 400, Auth::own},
        {"bad escape %ZZ", "GET", "/v1/tables/2Leaderboard_Level_%ZZ", "", 400},
        {"truncated escape %4", "GET", "/v1/tables/2Leaderboard_Level_%4", "", 400},
        {"escape cut at the end", "GET", "/v1/tables/2Leaderboard_Level_1%", "", 400},
        {"encoded NUL", "GET", "/v1/tables/2Leaderboard_Level_1%00", "", 400},
        {"encoded slash", "GET", "/v1/tables/2Leaderboard_Level_3%2Fscores", "", 400},
        {"raw non-ASCII byte in the path", "GET", "/v1/tables/2Leaderboard_Level_\xC3\xA9", "", 400},
        {"encoded valid table name", "GET", "/v1/tables/2Leaderboard%5FLevel%5F3", "", 200},
        {"path of 9000 bytes", "GET", "/v1/tables/" + std::string(9000, 'x'), "", 414},
        // Listing size
        {"count=0", "GET", board + "?count=0", "", 400},
        {"count=51", "GET", board + "?count=51", "", 400},
        {"count=-1", "GET", board + "?count=-1", "", 400},
        {"count=abc", "GET", board + "?count=abc", "", 400},
        {"count=1.5", "GET", board + "?count=1.5", "", 400},
        {"count empty", "GET", board + "?count=", "", 400},
        {"count twice", "GET", board + "?count=5&count=6", "", 400},
        {"count=50", "GET", board + "?count=50", "", 200},
        // Routes and methods
        {"root", "GET", "/", "", 404},
        {"no route", "GET", "/v1/nothing", "", 404},
        {"trailing slash", "GET", "/v1/health/", "", 404},
        {"doubled slash", "GET", "//v1/health", "", 404},
        {"other version", "GET", "/v2/health", "", 404},
        {"tables without a name", "GET", "/v1/tables", "", 404},
        {"scores with more after", "POST", scores + "/extra", score("5"), 404, Auth::own},
        {"GET on registration", "GET", players, "", 405},
        {"POST on health", "POST", "/v1/health", "{}", 405},
        {"PUT on health", "PUT", "/v1/health", "{}", 405},
        {"DELETE on scores", "DELETE", scores, "", 405, Auth::own},
        {"PATCH on registration", "PATCH", players, name(R"("patch")"), 405},
        {"OPTIONS on health", "OPTIONS", "/v1/health", "", 405},
        {"TRACE on health", "TRACE", "/v1/health", "", 405},
        {"GET on an achievement", "GET", "/v1/achievements/Level%201", "", 405},
        {"unknown method", "BREW", "/v1/health", "", 400},
        // Transfer forms httplib would read without bound or inflate
        {"chunked body",
         "POST",
         players,
         "5\r\nhello\r\n0\r\n\r\n",
         411,
         Auth::none,
         {},
         {{"Transfer-Encoding", "chunked"}}},
        {"gzip body", "POST", players, name(R"("zip")"), 415, Auth::none, {}, {{"Content-Encoding", "gzip"}}},
        {"multipart body",
         "POST",
         players,
         "--b\r\n\r\nx\r\n--b--\r\n",
         415,
         Auth::none,
         {},
         {{"Content-Type", "multipart/form-data; boundary=b"}}},
    };
}

// Replaces each occurrence, going on after the inserted text so that a replacement containing the
// searched text is not replaced again. The searched text must not be empty: it would match at
// every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F can
    // be, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Decodes one character at a time and checks the resulting code point, since well-formed bit
// patterns alone do not make valid UTF-8. An empty string is valid.
bool ValidUtf8(const std::string& bytes) {
    // Smallest code point that needs a sequence of each length, indexed by length. Anything below
    // it is an overlong form: C0 AF decodes to 0x2F, which is under 0x80 and so refused.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // Length 0 means a stray continuation byte or a lead byte of F8 and up. The second test
        // catches a sequence cut off by the end of the string, before the loop below would read
        // past it.
        if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return false;
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. Each continuation byte then adds six bits.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            // In C3 28 the second byte has top bits 00 instead of 10, so the sequence is refused
            // here.
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Besides overlong forms this refuses the surrogates, which UTF-8 may not encode, and
        // values beyond the last Unicode code point.
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// A markdown cell showing bytes as text (UTF-8 too, when all of it is), escapes for the rest, cut when long.
std::string Cell(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool utf8 = ValidUtf8(bytes);
    std::string cell;
    std::size_t shown = std::min<std::size_t>(bytes.size(), 70);
    // The first byte left out being a continuation byte means the cut would split a character, so
    // the cut moves back to where that character starts. With three-byte characters, 70 becomes
    // 69. Text that is not UTF-8 is escaped byte by byte and can be cut anywhere.
    while (utf8 && shown < bytes.size() && shown > 0 && (static_cast<unsigned char>(bytes[shown]) & 0xC0) == 0x80)
        --shown;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A bare pipe would end the table cell, and a backtick would end the code span that the
        // Request column puts around the path. Control characters are escaped, so a newline
        // becomes \x0A and cannot break the row.
        if (c == '|')
            cell += "\\|";
        else if (c == '`')
            cell += "'";
        else if ((c >= 0x20 && c < 0x7F) || (c >= 0x80 && utf8))
            cell += static_cast<char>(c);
        else
            cell += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    // The count is the full length, not the number of bytes left out.
    if (shown < bytes.size()) cell += "… (" + std::to_string(bytes.size()) + " bytes)";
    return cell;
}

// The defaults mark a case that was not run, which Shown prints as skipped.
struct Outcome {
    int status = -1;
    bool healthy = false;
};

// Runs every case against a fresh server on `database`; answers what each got.
std::vector<Outcome> RunCases(const std::vector<BadInput>& cases, const std::string& database, Storage storage) {
    InProcessServer server(database);
    auto setup = server.Client();
    const std::string secret = Register(setup, "table owner");
    const std::string bystander = Register(setup, "bystander");
    EXPECT_FALSE(secret.empty());
    // The bystander's score goes in before the first case and no case uses that secret, so a
    // different value at the end means that some input reached another player's data.
    EXPECT_EQ(Call(setup, "POST", "/v1/tables/" + Table(4) + "/scores", ScoreBody(4242), bystander).status, 200);

    std::vector<Outcome> outcomes;
    for (const BadInput& c : cases) {
        // The expectations below do not stop the loop, so a failure has to carry the storage and
        // the case it belongs to.
        SCOPED_TRACE(std::string(NameOf(storage)) + ": " + c.what);
        httplib::Headers headers = c.headers;
        if (c.auth == Auth::own) headers.emplace("Authorization", "Bearer " + secret);
        // Headers is a multimap, so emplace adds a second Authorization next to the first, as the
        // case with two of them needs. The search is case-sensitive, which keeps {own} and {OWN}
        // apart.
        for (const std::string& value : c.authorization)
            headers.emplace("Authorization", Replace(Replace(value, "{own}", secret), "{OWN}", Upper(secret)));
        // A new client per case keeps a connection that one bad request left closed or half read
        // from affecting the next case.
        auto client = server.Client();
        const Answer answer = Call(client, c.method, c.path, c.body, {}, headers);
        // Health is asked right after the answer, so a server brought down by this input is
        // charged to this case and not to a later one.
        Outcome outcome{answer.status, Healthy(server.Port())};
        EXPECT_EQ(answer.status, c.expected) << answer.body;
        EXPECT_TRUE(outcome.healthy);
        // A refusal must come in the API's own form, JSON with an error text, and not as a bare
        // page from the HTTP library.
        if (answer.status >= 400) {
            EXPECT_FALSE(answer.Error().empty()) << answer.body;
            EXPECT_EQ(answer.Header("Content-Type"), "application/json");
        }
        // Added even when an expectation failed, because the report pairs outcomes with cases by
        // index.
        outcomes.push_back(outcome);
    }

    // Nothing executed: the other player's entry stands, and an SQL-like name reads back byte for byte.
    auto client = server.Client();
    // Exactly 24 characters, the longest name the cases above show to be accepted. The longer form
    // starting with Robert gets 400 and so could not test storage.
    const std::string sqlName = "'); DROP TABLE scores;--";
    const std::string sqlSecret = Register(client, sqlName);
    EXPECT_FALSE(sqlSecret.empty());
    EXPECT_EQ(Call(client, "POST", "/v1/tables/" + Table(4) + "/scores", ScoreBody(4243), sqlSecret).status, 200);
    const Answer listing = Call(client, "GET", "/v1/tables/" + Table(4) + "?count=50");
    EXPECT_EQ(listing.status, 200);
    // Looking up a missing name yields 0, so a lost entry fails the comparisons below instead of
    // throwing.
    std::map<std::string, int> best;
    for (const auto& entry : listing.json["results"]) best[entry["name"]] = entry["score"];
    EXPECT_EQ(best[sqlName], 4243);
    EXPECT_EQ(best["bystander"], 4242);
    // The owner's accepted scores were 7, 5, 0 and 10000000, and the listing must hold the
    // highest.
    EXPECT_EQ(best["table owner"], 10'000'000);
    return outcomes;
}

std::string Shown(const Outcome& outcome, int expected) {
    if (outcome.status == -1 && !outcome.healthy) return "skipped";
    std::string text = outcome.status == -1 ? "no answer" : std::to_string(outcome.status);
    text += outcome.status == expected ? " ✓" : " ✗";
    if (!outcome.healthy) text += ", then unhealthy";
    return text;
}

TEST(BadInput, EveryCaseGetsItsStatusAndTheServerStaysHealthy) {
    const std::vector<BadInput> cases = Cases();
    TempFolder folder;
    const std::vector<Outcome> sqlite = RunCases(cases, folder.File("records.sqlite"), Storage::sqlite);
    // Sized like the cases even if PostgreSQL does not run, so that the report can index it and
    // print skipped.
    std::vector<Outcome> postgres(cases.size());
    std::string postgresNote;
    bool installed = false;
    // A missing cluster is tolerated only on a machine without PostgreSQL and outside CI. If it is
    // installed but does not start, or CI is set, the test fails rather than quietly covering
    // SQLite alone.
    if (auto* cluster = records::testing::PostgresCluster::Shared(&postgresNote, &installed)) {
        postgres = RunCases(cases, cluster->CreateDatabase(), Storage::postgres);
    } else if (installed || std::getenv("CI")) {
        ADD_FAILURE() << "PostgreSQL: " << postgresNote;
    }

    const std::string dir = VR_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    // Opening truncates, so the report holds the latest run only. It is written after failed
    // expectations too, with the mismatches marked.
    std::ofstream out(dir + "/records-bad-input.md");
    out << "| Case | Request | Body / Authorization | Expected | SQLite | PostgreSQL |\n";
    out << "|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BadInput& c = cases[i];
        std::string input = Cell(c.body);
        for (const auto& [key, value] : c.headers) input += (input.empty() ? "" : "; ") + key + ": " + Cell(value);
        // Values are printed with {own} unreplaced, so the generated secret stays out of the
        // report.
        for (const std::string& value : c.authorization)
            input += (input.empty() ? "" : "; ") + std::string("Authorization: ") + Cell(value);
        if (c.auth == Auth::own) input += (input.empty() ? "" : "; ") + std::string("own secret");
        out << "| " << Cell(c.what) << " | `" << c.method << " " << Cell(c.path) << "` | " << input << " | "
            << c.expected << " | " << Shown(sqlite[i], c.expected) << " | " << Shown(postgres[i], c.expected) << " |\n";
    }
}

}  // namespace
}  // namespace server::testing
