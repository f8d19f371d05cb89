#pragma once
#include <chrono>
#include <cstddef>

namespace server {

// What one client connection may hold of the server.
struct ConnectionLimits {
    std::chrono::milliseconds readTimeout{5000};   // the longest wait for the next bytes of a request
    std::chrono::milliseconds writeTimeout{5000};  // the longest wait for the client to take response bytes
    // From the first byte of a request to its last: a client that drips bytes is cut off here.
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds keepAliveIdle{2000};  // how long an idle kept-alive connection holds its worker
    std::size_t keepAliveRequests = 100;            // requests served on one connection before it is closed
    std::size_t headBytes = 16384;                  // request line and headers together
};

}  // namespace server
