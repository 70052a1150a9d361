#include "engine/platform/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct HttpClient::Impl {
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::atomic<bool> aborting{false};
    std::vector<Worker> workers;

    // Joins the workers that have finished, so a long run does not pile up threads.
    void ReapFinished() {
        for (Worker& worker : workers) {
            if (worker.finished->load() && worker.thread.joinable()) worker.thread.join();
        }
        std::erase_if(workers, [](const Worker& worker) { return !worker.thread.joinable(); });
    }
};

namespace {

// libcurl is opened on the first request rather than linked: linked, it and the dozen
// libraries it needs (TLS, Kerberos, LDAP, ...) were loaded before main on every launch,
// some 7 ms and a few MB of resident pages, while most runs fetch only file:// or nothing.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*init)() = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*perform)(CURL*) = nullptr;
    CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*cleanup)(CURL*) = nullptr;
    const char* (*strerror)(CURLcode) = nullptr;
    // Empty once loaded; else why it could not be.
    std::string failure;
};

template <class Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

Curl LoadCurl() {
    Curl curl;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        curl.failure = std::string("libcurl cannot be loaded (") + (why ? why : "?") + ")";
        return curl;
    }
    if (!Find(library, "curl_global_init", curl.globalInit) || !Find(library, "curl_easy_init", curl.init) ||
        !Find(library, "curl_easy_setopt", curl.setopt) || !Find(library, "curl_easy_perform", curl.perform) ||
        !Find(library, "curl_easy_getinfo", curl.getinfo) || !Find(library, "curl_easy_cleanup", curl.cleanup) ||
        !Find(library, "curl_easy_strerror", curl.strerror)) {
        curl.failure = "libcurl.so.4 lacks the functions of libcurl 7";
        return curl;
    }
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

// Loaded once, on the thread that asks first, before any worker starts: curl_global_init
// is not safe to race with other threads. Not at construction: setting up TLS costs a run
// that never fetches from the web (file:// configuration, say) about 2 MB of resident
// memory, a tenth of a headless run's. Never unloaded (workers may still run at exit).
const Curl& TheCurl() {
    static const Curl curl = LoadCurl();
    return curl;
}

struct Transfer {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
    const std::atomic<bool>* aborting;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body->size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;  // anything but `bytes` makes libcurl stop the transfer
    }
    transfer->body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->aborting->load() ? 1 : 0;
}

HttpResponse Perform(const Curl& api, const HttpRequest& request, const std::atomic<bool>& aborting) {
    HttpResponse response;
    if (!api.failure.empty()) {
        response.error = api.failure;
        return response;
    }
    CURL* curl = api.init();
    if (!curl) {
        response.error = "cannot start an HTTP transfer";
        return response;
    }
    Transfer transfer{&response.body, request.sizeLimit, false, &aborting};
    const long timeoutMs = std::max(1L, static_cast<long>(request.timeoutSeconds * 1000.0));
    api.setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only the web: no file://, no other protocol, also not through a redirect.
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Signals cannot reach worker threads safely; timeouts then rely on the threaded resolver.
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.sizeLimit));
    api.setopt(curl, CURLOPT_USERAGENT, "Pizzeria");
    api.setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    api.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = api.perform(curl);
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    api.cleanup(curl);

    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "the response is larger than " + std::to_string(request.sizeLimit) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.error = "no complete response within " + std::to_string(timeoutMs) + " ms";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "the transfer was abandoned at shutdown";
    } else if (code != CURLE_OK) {
        response.error = api.strerror(code);
    } else if (response.status < 200 || response.status > 299) {
        response.error = "HTTP status " + std::to_string(response.status);
    }
    if (!response.Ok()) response.body.clear();
    return response;
}

}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    impl_->aborting = true;
    for (Impl::Worker& worker : impl_->workers) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

void HttpClient::Get(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    const Curl& api = TheCurl();
    impl_->ReapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const std::atomic<bool>& aborting = impl_->aborting;
    std::thread thread([&api, request = std::move(request), onDone = std::move(onDone), finished, &aborting] {
        HttpResponse response = Perform(api, request, aborting);
        if (onDone) onDone(std::move(response));
        finished->store(true);
    });
    impl_->workers.push_back(Impl::Worker{std::move(thread), std::move(finished)});
}

}  // namespace engine
