#pragma once
#include <httplib.h>

#include "server/ConnectionLimits.h"

namespace server {

// httplib's server with connections held to ConnectionLimits: a deadline for receiving each request, a byte
// budget for its head, an idle bound between kept-alive requests, and a prompt end when the server stops.
// httplib still reads and writes all of HTTP; this class only owns the socket underneath.
class BoundedHttpServer : public httplib::Server {
public:
    explicit BoundedHttpServer(ConnectionLimits limits);

    // For handlers running on a connection's thread: the request's head is in, so its byte budget is spent.
    static void HeadRead();
    // The connection closes once this response is written (its request left bytes unread, or broke the stream).
    static void CloseAfterResponse();

    // httplib listens with a backlog of 5, which a burst of players connecting at once overflows: the kernel then
    // drops connections the clients believe open. Call once bound.
    bool WidenBacklog(int backlog);

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
};

}  // namespace server
