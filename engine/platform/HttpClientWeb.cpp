// The browser's HTTP: emscripten_fetch (the page's XMLHttpRequest), whose callbacks come
// on the main thread between frames; there are no worker threads in the browser build.
#include <emscripten/fetch.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace engine {

namespace {

struct Fetches {
    std::set<emscripten_fetch_t*> inFlight;
    // Set while the client's destructor aborts: the error callbacks it causes only report.
    bool closing = false;
};

struct Transfer {
    Fetches* owner;
    HttpRequest request;
    std::function<void(HttpResponse)> onDone;
};

bool IsWebLink(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void Finish(emscripten_fetch_t* fetch, bool succeeded) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    HttpResponse response;
    response.status = fetch->status;
    if (transfer->owner->closing) {
        response.status = 0;
        response.error = "the transfer was abandoned at shutdown";
    } else if (!succeeded && fetch->status == 0) {
        response.error = "no complete response within " +
                         std::to_string(static_cast<long>(transfer->request.timeoutSeconds * 1000.0)) +
                         " ms, or no connection";
    } else if (fetch->status < 200 || fetch->status > 299) {
        response.error = "HTTP status " + std::to_string(fetch->status);
    } else if (fetch->numBytes > transfer->request.sizeLimit) {
        // The browser hands the whole body at once, so the limit is checked at the end.
        response.error = "the response is larger than " + std::to_string(transfer->request.sizeLimit) + " bytes";
    } else {
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    if (!transfer->owner->closing) {
        transfer->owner->inFlight.erase(fetch);
        emscripten_fetch_close(fetch);
    }
    if (transfer->onDone) transfer->onDone(std::move(response));
    delete transfer;
}

}  // namespace

struct HttpClient::Impl : Fetches {};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    impl_->closing = true;
    // Closing a fetch in flight calls its error callback at once, which reports and frees.
    const std::vector<emscripten_fetch_t*> open(impl_->inFlight.begin(), impl_->inFlight.end());
    for (emscripten_fetch_t* fetch : open) emscripten_fetch_close(fetch);
}

void HttpClient::Get(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    if (!IsWebLink(request.url)) {
        HttpResponse response;
        response.error = "only http:// and https:// links are fetched";
        if (onDone) onDone(std::move(response));
        return;
    }
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000.0);
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { Finish(fetch, true); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { Finish(fetch, false); };
    const std::string url = request.url;
    auto* transfer = new Transfer{impl_.get(), std::move(request), std::move(onDone)};
    attributes.userData = transfer;
    if (emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str())) impl_->inFlight.insert(fetch);
}

}  // namespace engine
