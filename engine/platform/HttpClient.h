#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// One GET request and its bounds.
struct HttpRequest {
    std::string url;             ///< http:// or https:// only; other schemes fail
    double timeoutSeconds = 10;  ///< for the whole transfer, connecting included
    std::size_t sizeLimit = 64 * 1024;  ///< largest body accepted, checked while receiving
};

/// What a GET came back with. `error` is empty exactly when the transfer succeeded with
/// a 2xx status; otherwise it says why (timeout, size, status, connection), without the
/// URL, so it can be logged as it is.
struct HttpResponse {
    long status = 0;     ///< the HTTP status, 0 when no response came
    std::string body;    ///< the body of a successful response, else empty
    std::string error;
    /// Whether the transfer succeeded with a 2xx status.
    bool Ok() const { return error.empty(); }
};

/// Runs HTTP GETs on worker threads (libcurl on the desktop; in the browser through
/// emscripten_fetch, whose callbacks come on the main thread between frames, and whose
/// size limit is checked once the body is in). Nothing here logs: the log belongs to the
/// main thread, so callers post the response there first.
class HttpClient {
public:
    HttpClient();
    /// Aborts the transfers in flight and waits for their threads; their callbacks then
    /// see an error and must not touch anything destroyed before the client.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts `request`; `onDone` is called once, on the worker thread (the main thread in
    /// the browser; at once for a link that is not http or https there).
    void Get(HttpRequest request, std::function<void(HttpResponse)> onDone);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
