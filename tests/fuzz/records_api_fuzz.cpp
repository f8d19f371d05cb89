// libFuzzer target over server::RecordsApi::Handle. An input is "method\npath[?query]\nauthorization\nbody"; an
// authorization line starting with '@' stands for "Bearer <the secret of a registered player>" followed by the rest,
// since no fuzzer would guess 64 hex digits.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "server/RecordsApi.h"

namespace {

// The api is built on *store, so the order of the members matters: they are destroyed from last to
// first, and the api goes before the store.
struct Fixture {
    std::unique_ptr<server::OneStoreAccess> store;
    std::unique_ptr<server::RecordsApi> api;
    std::string secret;
};

// Built on the first input and kept for the whole process. Inputs share one store, so a failure
// may depend on the inputs that ran before it.
Fixture& Shared() {
    static Fixture fixture = [] {
        Fixture made;
        // mkdtemp replaces the X's in place, so this must be a writable array; being static, it
        // can be used by the exit handler without a capture.
        static char folder[] = "/dev/shm/records-fuzz-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        // Registered while the fixture is still being built, so it runs after the fixture's
        // destructor: the store is closed before its folder is removed.
        std::atexit([] { std::filesystem::remove_all(folder); });
        auto opened = records::OpenStore(std::string(folder) + "/fuzz.sqlite");
        if (!opened) {
            std::fprintf(stderr, "cannot open the store: %s\n", opened.message.c_str());
            std::abort();
        }
        made.store = std::make_unique<server::OneStoreAccess>(std::move(*opened.value));
        server::ApiOptions options;
        options.requests = {0, 0};
        options.registrations = {0, 0};
        made.api = std::make_unique<server::RecordsApi>(*made.store, options);
        // Registers through Handle like a real client; a reply without a secret gives an empty
        // string and stops the fuzzer at once.
        const server::Response registered =
            made.api->Handle({"POST", "/v1/players", {}, "", R"({"name": "fuzzer"})", "127.0.0.1"});
        made.secret = nlohmann::json::parse(registered.body).value("secret", "");
        if (made.secret.empty()) std::abort();
        return made;
    }();
    return fixture;
}

// Cuts the first line off rest. Without a newline it returns all that is left and empties rest, so
// later calls give empty lines: "GET\n/v1" yields "GET", "/v1", then "".
std::string_view Line(std::string_view& rest) {
    const std::size_t newline = rest.find('\n');
    const std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    return line;
}

// Any other status, such as 500, counts as a failure.
const std::set<int> kStatuses = {200, 201, 400, 401, 404, 405, 409, 413};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& fixture = Shared();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    server::Request request;
    request.method = Line(rest);
    const std::string_view target = Line(rest);
    const std::size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string_view::npos) {
        std::string_view query = target.substr(question + 1);
        // Splits leniently: "a=1&b&=2" gives (a, 1), (b, empty) and (empty, 2).
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            const std::size_t equals = pair.find('=');
            // The npos test is needed because npos + 1 wraps to 0, and the whole pair would become
            // its own value.
            request.query.emplace_back(pair.substr(0, equals),
                                       equals == std::string_view::npos ? "" : pair.substr(equals + 1));
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
    const std::string_view authorization = Line(rest);
    // What follows the '@' is kept, so the fuzzer can also try the secret with something added.
    request.authorization = !authorization.empty() && authorization[0] == '@'
                                ? "Bearer " + fixture.secret + std::string(authorization.substr(1))
                                : std::string(authorization);
    request.body = rest;
    request.client = "127.0.0.1";

    const server::Response response = fixture.api->Handle(request);
    if (!kStatuses.count(response.status)) {
        std::fprintf(stderr, "unexpected status %d: %s\n", response.status, response.body.c_str());
        std::abort();
    }
    // The last argument turns exceptions off: bad JSON gives a discarded value, which is_object
    // then rejects.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    // An "error" member must be present exactly when the status is 400 or more.
    if (!body.is_object() || (response.status >= 400) != body.contains("error")) {
        std::fprintf(stderr, "status %d with body %s\n", response.status, response.body.c_str());
        std::abort();
    }
    // The registered secret may appear in no answer other than a 201.
    if (response.status != 201 && response.body.find(fixture.secret) != std::string::npos) std::abort();
    return 0;
}
