/*
 * Runs GET requests on a curl multi handle that is driven by Poll, without a thread of its own.
 * Start checks the URL, launches a Transfer and returns an HttpRequest that shares the transfer's
 * HttpState. Poll advances the transfers, follows redirects by relaunching them, completes the
 * finished ones and then runs their callbacks. Nothing progresses and no callback runs unless Poll
 * is called. Cancelling only marks the shared state, and a later Poll releases the curl handle.
 */
#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace detail {
// Shared by the transfer and the HttpRequest handles, so a handle can still read its response
// after the transfer, or Http itself, is gone.
struct HttpState {
    HttpResponse response;
    // Kept apart from the result, because a cancelled request also reads as ConnectionError. Poll
    // uses this flag to drop the transfer without running its callback.
    bool cancelled = false;
};
} // namespace detail

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kMaxRedirects = 10;

const HttpResponse& EmptyResponse() {
    static const HttpResponse r = [] {
        HttpResponse e;
        e.result = HttpResult::ConnectionError;
        e.error = "no request";
        return e;
    }();
    return r;
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Scheme and host, both in lower case; false for a URL curl cannot parse.
bool ParseUrl(std::string_view url, UrlParts& out) {
    CURLU* u = curl_url();
    if (u == nullptr) {
        return false;
    }
    // With no flags set, curl does not guess a scheme, so "example.com/a" is rejected.
    bool ok = curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK;
    for (auto [part, target] :
         {std::pair{CURLUPART_SCHEME, &out.scheme}, std::pair{CURLUPART_HOST, &out.host}}) {
        // Starts as null on each pass because curl_free runs on both paths, and freeing null is
        // harmless.
        char* text = nullptr;
        if (ok && curl_url_get(u, part, &text, 0) == CURLUE_OK && text != nullptr) {
            *target = text;
            std::transform(target->begin(), target->end(), target->begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        } else {
            ok = false;
        }
        curl_free(text);
    }
    curl_url_cleanup(u);
    return ok && !out.host.empty();
}

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

// Drops trailing zeros for messages: 15.0 gives "15" and 2.5 gives "2.5".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// How a finished transfer ended, before its status is looked at.
HttpResult Classify(CURLcode code, bool tooLarge) {
    // tooLarge has to be looked at first. When Write refuses data, curl reports a write error,
    // which would otherwise count as a connection error. The curl code covers a size that curl
    // itself found to be over the limit.
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return HttpResult::DataError;
    }
    return code == CURLE_OK ? HttpResult::Done : HttpResult::ConnectionError;
}

// Global setup must happen before other curl calls, and call_once keeps it to a single run however
// many Http objects are built.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

const char* HttpResultName(HttpResult result) {
    switch (result) {
    case HttpResult::InProgress:
        return "in progress";
    case HttpResult::Done:
        return "done";
    case HttpResult::ConnectionError:
        return "connection error";
    case HttpResult::ProtocolError:
        return "protocol error";
    case HttpResult::DataError:
        return "data error";
    }
    return "?";
}

// ---------------------------------------------------------------- request handle

HttpResult HttpRequest::result() const {
    return state_ ? state_->response.result : HttpResult::ConnectionError;
}

const HttpResponse& HttpRequest::response() const {
    return state_ ? state_->response : EmptyResponse();
}

// Does nothing once a result is in. Otherwise the handle shows the cancellation at once, while the
// transfer stays listed until the next Poll, and its onDone is not called.
void HttpRequest::Cancel() {
    if (!state_ || state_->response.result != HttpResult::InProgress) {
        return;
    }
    state_->cancelled = true;
    state_->response.result = HttpResult::ConnectionError;
    state_->response.error = "cancelled";
}

bool HttpRequest::cancelled() const {
    return state_ && state_->cancelled;
}

// ---------------------------------------------------------------- transfers

struct Http::Transfer {
    std::shared_ptr<detail::HttpState> state;
    CURL* easy = nullptr;
    // Separates a request made without an owner, whose callback runs regardless, from one whose
    // owner has since gone.
    bool hasOwner = false;
    ComponentId owner;
    HttpOptions options;
    Callback onDone;
    // The address of the current hop, replaced on every redirect.
    std::string url;
    bool loopback = false; // the current URL is plain http or https to this machine
    // Fixed once in Start and shared by all hops, so redirects cannot stretch the timeout.
    Clock::time_point deadline;
    int redirects = 0;
    std::string body;
    bool tooLarge = false;
    bool done = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Curl calls this while Poll drives the transfers. It is static because curl takes a plain
    // function and passes the Transfer back through self.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // A body of exactly the limit is accepted. With a limit of 1000 and 900 bytes held, a
        // chunk of 200 is refused whole, since 1100 is over.
        if (t->body.size() + n > t->options.maxBodyBytes) {
            t->tooLarge = true;
            return 0; // ends the transfer
        }
        t->body.append(data, n);
        return n;
    }
};

Http::Http() {
    GlobalInit();
    multi_ = curl_multi_init();
}

// Handles may outlive this object, so unfinished ones get a final result here. No callbacks run.
// The easy handles must leave the multi handle before it is cleaned up.
Http::~Http() {
    for (auto& t : transfers_) {
        if (t->state->response.result == HttpResult::InProgress) {
            t->state->cancelled = true;
            t->state->response.result = HttpResult::ConnectionError;
            t->state->response.error = "cancelled: the engine shut down";
        }
        Drop(*t);
    }
    transfers_.clear();
    if (multi_ != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

Http& Http::Of(Engine& engine) {
    return engine.GetOrAddSystem<Http>();
}

Http& Http::Current() {
    return Of(Engine::Current());
}

// Accepts https to any host and plain http to loopback only. why is written only on refusal.
bool Http::IsAllowedUrl(std::string_view url, std::string& why) {
    UrlParts parts;
    if (!ParseUrl(url, parts)) {
        why = "not a valid URL";
        return false;
    }
    if (parts.scheme == "https") {
        return true;
    }
    if (parts.scheme == "http" && IsLoopbackHost(parts.host)) {
        return true;
    }
    why = parts.scheme == "http" ? "plain http is only allowed to this machine"
                                 : "only https URLs are fetched";
    return false;
}

HttpRequest Http::Get(std::string_view url, HttpOptions options, Callback onDone) {
    return Start(ComponentId{}, url, options, std::move(onDone));
}

HttpRequest Http::Get(Component& owner, std::string_view url, HttpOptions options,
                      Callback onDone) {
    return Start(owner.id(), url, options, std::move(onDone));
}

HttpRequest Http::GetImage(Component& owner, std::string_view url, Callback onDone) {
    HttpOptions options;
    options.decodeImage = true;
    return Start(owner.id(), url, options, std::move(onDone));
}

// Never calls onDone itself. Even a refused URL returns a normal handle and is reported by the
// next Poll, so callers see one order of events for success and failure.
HttpRequest Http::Start(ComponentId owner, std::string_view url, HttpOptions options,
                        Callback onDone) {
    auto t = std::make_unique<Transfer>();
    t->state = std::make_shared<detail::HttpState>();
    t->state->response.url = std::string(url);
    t->hasOwner = owner.valid();
    t->owner = owner;
    t->options = options;
    t->onDone = std::move(onDone);
    t->url = std::string(url);
    // Zero, negative and non-finite timeouts become 15 seconds, and long ones are capped at a day:
    // 100000 becomes 86400. The cap also keeps the conversion to clock ticks below from
    // overflowing.
    const double timeout = std::isfinite(options.timeoutSeconds) && options.timeoutSeconds > 0
                               ? std::min(options.timeoutSeconds, 24.0 * 3600.0)
                               : 15.0;
    // Stored back so that the timeout messages quote the value really used.
    t->options.timeoutSeconds = timeout;
    t->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(timeout));

    std::string why;
    if (!IsAllowedUrl(url, why)) {
        t->state->response.error = std::move(why);
        t->done = true; // completed (as a connection error) on the next poll
    } else if (std::string error; !Launch(*t, error)) {
        t->state->response.error = error;
        t->done = true;
    }
    // The handle must be made before t is moved into the list.
    HttpRequest request(t->state);
    transfers_.push_back(std::move(t));
    return request;
}

// Starts one hop, either the first request or a redirect. The transfer must have no easy handle at
// this point, as t.easy is overwritten. On false nothing is left registered with curl.
bool Http::Launch(Transfer& t, std::string& error) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
    // Besides giving a clear message, this keeps zero away from curl, which takes a timeout of 0
    // to mean no limit.
    if (left <= 0) {
        error = "timed out after ";
        error += Seconds(t.options.timeoutSeconds);
        error += " s";
        return false;
    }
    UrlParts parts;
    // Worked out again for each hop, because Poll asks whether the hop that sent a redirect was on
    // this machine.
    t.loopback = ParseUrl(t.url, parts) && IsLoopbackHost(parts.host);
    CURL* easy = curl_easy_init();
    if (easy == nullptr || multi_ == nullptr) {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        error = "the HTTP client could not start";
        return false;
    }
    t.easy = easy;
    // Clears what the previous hop left behind, so a redirect's own body does not count towards
    // the final one.
    t.body.clear();
    t.tooLarge = false;
    t.errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L); // redirects are checked here
    // Stops curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Requests to this machine go direct even if the environment configures a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Only the remaining time is granted: if the first hop used 4 of 15 seconds, the next gets
    // about 11000 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left));
    // Lets curl stop early when the server announces too large a size. Write still counts the
    // bytes, as a server need not announce one.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(t.options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        // Cleared so that a later Drop does not free the handle a second time.
        t.easy = nullptr;
        error = "the HTTP client could not start";
        return false;
    }
    return true;
}

// May be called repeatedly, since t.easy is null after the first time. The handle is removed from
// the multi handle before it is freed, the order curl requires.
void Http::Drop(Transfer& t) {
    if (t.easy != nullptr) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
}

// Records the outcome but runs no callback; Poll does that later for transfers marked done. HTTP
// error statuses are not logged here.
void Http::Complete(Transfer& t, HttpResult result, std::string error) {
    HttpResponse& r = t.state->response;
    if (result != HttpResult::Done && result != HttpResult::ProtocolError) {
        std::string line = "Http: GET ";
        // A logName replaces the URL in the log and also suppresses the error text. The caller
        // still receives the full error in the response.
        line += t.options.logName.empty() ? t.state->response.url : t.options.logName;
        line += ": ";
        line += HttpResultName(result);
        if (t.options.logName.empty()) {
            // (The error may name the host.)
            line += ": ";
            line += error;
        }
        Log::Warning(line);
    }
    r.result = result;
    r.error = std::move(error);
    t.done = true;
}

// Marks the owner's unfinished requests as cancelled, with the same effect as Cancel. Completed
// ones keep their result.
void Http::ComponentDestroyed(Component& component) {
    for (auto& t : transfers_) {
        if (t->hasOwner && t->owner == component.id() &&
            t->state->response.result == HttpResult::InProgress) {
            t->state->cancelled = true;
            t->state->response.result = HttpResult::ConnectionError;
            t->state->response.error = "cancelled: its owner was destroyed";
        }
    }
}

void Http::Poll() {
    if (transfers_.empty()) {
        return;
    }
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does whatever work is possible now and returns without waiting for the network.
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // A transfer cancelled while in flight is left for the sweep below, which frees its
        // handle.
        if (t == nullptr || t->done || t->state->cancelled) {
            continue;
        }
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
        char* location = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &location);
        // Copied because curl owns the text and frees it with the handle, and it is needed after
        // Drop.
        const std::string redirect = location != nullptr ? location : "";
        HttpResponse& r = t->state->response;
        r.status = status;
        if (effective != nullptr) {
            r.url = effective;
        }
        // The message points into the handle: read everything before dropping it.
        std::string curlError =
            t->errorBuffer[0] != '\0' ? t->errorBuffer : curl_easy_strerror(code);
        Drop(*t);

        const HttpResult kind = Classify(code, t->tooLarge);
        if (kind == HttpResult::DataError) {
            std::string e = "the body is larger than ";
            e += std::to_string(t->options.maxBodyBytes);
            e += " bytes";
            Complete(*t, kind, std::move(e));
        } else if (kind == HttpResult::ConnectionError) {
            if (code == CURLE_OPERATION_TIMEDOUT) {
                curlError = "timed out after ";
                curlError += Seconds(t->options.timeoutSeconds);
                curlError += " s";
            }
            Complete(*t, kind, std::move(curlError));
        } else if (status >= 300 && status < 400 && !redirect.empty()) {
            UrlParts target;
            std::string error;
            if (!ParseUrl(redirect, target)) {
                error = "redirect to an invalid URL";
            } else if (target.scheme != "https" &&
                       !(target.scheme == "http" && t->loopback && IsLoopbackHost(target.host))) {
                error = "redirect to ";
                error += redirect;
                error += " refused: only https redirects are followed";
            } else if (++t->redirects > kMaxRedirects) {
                error = "too many redirects";
            }
            if (error.empty()) {
                t->url = redirect;
                if (Launch(*t, error)) {
                    // The transfer is active again under a new handle and stays InProgress. The
                    // new hop starts moving with a later curl_multi_perform.
                    continue;
                }
            }
            Complete(*t, HttpResult::ConnectionError, std::move(error));
        } else if (status >= 400) {
            // The body is kept for error statuses too, so the caller can read what the server
            // said.
            r.body = std::move(t->body);
            std::string e = "HTTP status ";
            e += std::to_string(status);
            Complete(*t, HttpResult::ProtocolError, std::move(e));
        } else {
            r.body = std::move(t->body);
            std::string error;
            // Decoding runs here, inside Poll. A failure turns a good transfer into a DataError,
            // with the raw body still in the response.
            if (t->options.decodeImage && !DecodeImage(r.body, t->options.maxImageWidth,
                                                       t->options.maxImageHeight, r.image, error)) {
                Complete(*t, HttpResult::DataError, std::move(error));
            } else {
                Complete(*t, HttpResult::Done, {});
            }
        }
    }

    // Finished and cancelled transfers leave the list before any callback
    // runs, so a callback may start new requests.
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto& t : transfers_) {
        if (t->state->cancelled) {
            Drop(*t);
            t.reset();
        } else if (t->done) {
            if (t->state->response.result == HttpResult::InProgress) {
                // Refused or failed before it started.
                std::string error = std::move(t->state->response.error);
                Complete(*t, HttpResult::ConnectionError, std::move(error));
            }
            finished.push_back(std::move(t));
        }
    }
    // Both branches above leave a null pointer behind, so this one pass removes cancelled and
    // finished transfers alike.
    transfers_.erase(std::remove(transfers_.begin(), transfers_.end(), nullptr), transfers_.end());

    // Every result is settled by now, so if one callback cancels another request in this batch,
    // Cancel does nothing and that request's callback still runs.
    for (auto& t : finished) {
        if (!t->onDone) {
            continue;
        }
        if (t->hasOwner) {
            // Looked up only now, since an earlier callback in this loop may have destroyed the
            // owner.
            Component* c = ResolveComponent(t->owner);
            if (c == nullptr || c->destroyed()) {
                continue;
            }
        }
        const std::shared_ptr<detail::HttpState> state = t->state;
        Guard("Http completion", [&] { t->onDone(state->response); });
    }
}

} // namespace engine
