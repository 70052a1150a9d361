#include "engine/platform/HttpClient.h"

#include <utility>

namespace engine {

// The browser build has no libcurl; the web build will bring emscripten_fetch here.
struct HttpClient::Impl {};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Get(HttpRequest, std::function<void(HttpResponse)> onDone) {
    HttpResponse response;
    response.error = "HTTP fetch is not available in the browser build yet";
    if (onDone) onDone(std::move(response));
}

}  // namespace engine
