#pragma once
// HTTP GET through libcurl's multi interface: requests run without threads of
// our own and are advanced once a frame (the system's BeginFrame), where
// finished ones call their completion callback, on the main thread, before
// the frame's Update.
//
// Safe by default:
//   - https only; plain http only to this machine (127.0.0.1, ::1, localhost)
//   - redirects are followed only to https (and from loopback to loopback);
//     a redirect to plain http elsewhere ends as a connection error
//   - a time-out for the whole request, redirects included (15 s by default)
//   - a cap on the body (2 MB by default): more is a data error
//   - an image decode (PNG or JPEG) when asked, with a cap on its size
// A request started for an owner component never calls back once the owner
// is destroyed (the transfer is cancelled then).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace engine {

enum class HttpResult {
    InProgress,
    Done,            // a response below 400 (after redirects)
    ConnectionError, // refused URL or redirect, no connection, time-out, cancelled
    ProtocolError,   // the server answered with status 400 or above
    DataError,       // body over the cap, or the image could not be decoded
};
const char* HttpResultName(HttpResult result);

// A decoded picture: 8-bit RGBA rows, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
};

// Decodes PNG or JPEG bytes. False with `error` set for another format, a
// broken file or one larger than maxWidth x maxHeight.
bool DecodeImage(std::string_view bytes, int maxWidth, int maxHeight, DecodedImage& out,
                 std::string& error);

struct HttpOptions {
    static constexpr std::size_t kDefaultMaxBody = 2 * 1024 * 1024;
    double timeoutSeconds = 15;
    std::size_t maxBodyBytes = kDefaultMaxBody;
    bool decodeImage = false;
    int maxImageWidth = 4096;
    int maxImageHeight = 4096;
    // When set, log lines name the request by this instead of its URL (for
    // an address that is account data).
    std::string logName;
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long status = 0;   // the last HTTP status seen (0 when none)
    std::string error; // what went wrong (empty when Done)
    std::string url;   // the URL that answered last (after redirects)
    std::string body;
    DecodedImage image; // when the options asked for a decode and it succeeded
};

namespace detail {
struct HttpState;
}

// A handle on a request; copies share it. An empty handle reads as a
// connection error.
class HttpRequest {
public:
    HttpRequest() = default;
    bool valid() const { return state_ != nullptr; }
    bool done() const { return result() != HttpResult::InProgress; }
    HttpResult result() const;
    const HttpResponse& response() const;
    // Stops the request: it ends as a connection error ("cancelled") at once
    // and its callback is never called. No effect once it is done.
    void Cancel();
    bool cancelled() const;

private:
    friend class Http;
    explicit HttpRequest(std::shared_ptr<detail::HttpState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::HttpState> state_;
};

class Http : public EngineSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    Http();
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    static Http& Of(Engine& engine);
    static Http& Current();

    // Starts a GET. A refused URL also completes on the next poll (as a
    // connection error), so the callback always comes from the poll.
    HttpRequest Get(std::string_view url, HttpOptions options = {}, Callback onDone = {});
    // The same for a component: no callback once `owner` is destroyed.
    HttpRequest Get(Component& owner, std::string_view url, HttpOptions options = {},
                    Callback onDone = {});
    // A GET with the image decode on.
    HttpRequest GetImage(Component& owner, std::string_view url, Callback onDone = {});

    // Advances the transfers and completes the finished ones (the engine
    // calls it at the start of each frame; tests may call it directly).
    void Poll();
    std::size_t activeCount() const { return transfers_.size(); }

    // Whether a URL may be fetched at all (https, or http to loopback).
    static bool IsAllowedUrl(std::string_view url, std::string& why);

    void BeginFrame() override { Poll(); }
    void ComponentDestroyed(Component& component) override;

private:
    struct Transfer;
    HttpRequest Start(ComponentId owner, std::string_view url, HttpOptions options,
                      Callback onDone);
    bool Launch(Transfer& t, std::string& error);
    void Finish(Transfer& t);
    void Complete(Transfer& t, HttpResult result, std::string error);
    void Drop(Transfer& t);

    void* multi_ = nullptr; // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace engine
