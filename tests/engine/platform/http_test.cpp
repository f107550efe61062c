/*
 * Exercises the HTTP client from outside: a server on this machine answers with prepared routes,
 * and an engine stepped by hand delivers the results. The fixture registers the common routes
 * before each test, and some tests add delayed ones of their own. A test starts requests with Get,
 * keeps the returned handles, runs frames through RunUntil until the work is finished, then reads
 * results from the handles and counts callbacks. Completion arrives only while frames run, so a
 * test that waited without stepping the engine would never see a result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "LocalHttpServer.h"
#include "TestImages.h"
#include "engine/platform/Http.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::LocalHttpServer;

namespace {

std::vector<std::uint8_t> Pixels(int w, int h) {
    return testing_support::TestPixels(w, h);
}
std::string Png(int w, int h) {
    return testing_support::EncodeTestPng(w, h);
}
std::string Jpeg(int w, int h) {
    return testing_support::EncodeTestJpeg(w, h);
}

// Runs frames until `done` holds (or ten seconds of real time pass).
bool RunUntil(Engine& e, const std::function<bool()>& done) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. The limit is real time, because the loop's game time moves 1/60 s per pass
    // however long the pass takes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        e.Frame(1.0f / 60.0f);
        // Gives the server and the network time to make progress instead of spinning through
        // thousands of frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each test gets a fresh server and engine, so hit counts and requests in flight cannot leak from
// one test to the next.
class HttpTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        // A fatal failure here makes the test framework skip the test body, so no test waits on a
        // server that did not start.
        ASSERT_TRUE(server.running());
        server.Route("/hello", {200, "hello", {}, 0, true});
        server.Route("/image.png", {200, Png(3, 2), {{"Content-Type", "image/png"}}, 0, true});
        server.Route("/photo.jpg", {200, Jpeg(16, 8), {}, 0, true});
        std::string broken = Png(3, 2);
        // Signature and header intact, the compressed pixel data garbled.
        const auto idat = broken.find("IDAT");
        // Starts after the four letters of the chunk type. The last 16 bytes stay as they are: the
        // 4-byte checksum of this chunk and the 12-byte IEND chunk behind it.
        for (std::size_t i = idat + 4; i < broken.size() - 16; ++i) {
            broken[i] = static_cast<char>(broken[i] ^ 0x5a);
        }
        server.Route("/broken.png", {200, broken, {}, 0, true});
        // The signature takes 8 bytes and the header chunk 25, so a cut at 40 leaves 7 bytes of
        // the next chunk: its length and three letters of its type.
        server.Route("/truncated.png", {200, Png(3, 2).substr(0, 40), {}, 0, true});
        // A Huffman table claiming more than 256 symbols (it would overrun the
        // decoder's tables).
        std::string badTables = Jpeg(16, 8);
        // Skips the two marker bytes, the two length bytes and the table's class and number, which
        // lands on the first of the 16 code-length counts. Two counts of 255 already claim 510
        // symbols.
        const std::size_t counts = badTables.find("\xFF\xC4") + 5;
        badTables[counts] = static_cast<char>(0xFF);
        badTables[counts + 1] = static_cast<char>(0xFF);
        server.Route("/bad-tables.jpg", {200, badTables, {}, 0, true});
        // JPEG allows extra 0xFF bytes before a marker, so this copy starts FF FF D8 instead of FF
        // D8 and must still reach the same table check.
        std::string fillFirst = "\xFF";
        fillFirst += badTables;
        server.Route("/fill-bad-tables.jpg", {200, fillFirst, {}, 0, true});
        // An empty image-data chunk before the real one.
        std::string emptyChunk = Png(3, 2);
        // Steps back over the length field so the new chunk lands between two whole chunks. The
        // explicit 12 is needed because the literal starts with a zero byte and would otherwise
        // give an empty string.
        emptyChunk.insert(emptyChunk.find("IDAT") - 4, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
        server.Route("/empty-chunk.png", {200, emptyChunk, {}, 0, true});
        server.Route("/wide.png", {200, Png(4097, 1), {}, 0, true});
        server.Route("/missing", {404, "not here", {}, 0, true});
        server.Route("/failing", {500, "oops", {}, 0, true});
        // Held back for 5000 ms, far beyond the 0.3 s limit that the time-out case sets.
        server.Route("/slow", {200, "late", {}, 5000, true});
        server.Route("/large", {200, std::string(3 * 1024 * 1024, 'x'), {}, 0, true});
        // Sent without a length, so the client can find the excess only by counting the bytes as
        // they arrive.
        server.Route("/large-unsized", {200, std::string(3 * 1024 * 1024, 'y'), {}, 0, false});
        server.Route("/exactly-1000", {200, std::string(1000, 'z'), {}, 0, false});
        server.Route("/to-plain-http",
                     {302, "", {{"Location", "http://example.invalid/"}}, 0, true});
        server.Route("/to-local", {302, "", {{"Location", "/hello"}}, 0, true});
        server.Route("/loop", {301, "", {{"Location", "/loop"}}, 0, true});
    }
    // The engine goes first, while the server its requests may still be talking to is running.
    void TearDown() override { e.reset(); }

    LocalHttpServer server;
    std::unique_ptr<Engine> e;
};

} // namespace

// Every outcome a download can have, all in flight at once on the one engine.
TEST_F(HttpTest, OutcomesOfRequests) {
    HttpOptions image;
    image.decodeImage = true;
    HttpOptions quick;
    quick.timeoutSeconds = 0.3;
    HttpOptions cap1000;
    // The route sends exactly 1000 bytes, so this cap and the 999 below pin the limit as
    // inclusive: 1000 of 1000 passes, 1000 of 999 fails.
    cap1000.maxBodyBytes = 1000;
    HttpOptions cap999;
    cap999.maxBodyBytes = 999;
    const std::string refusedPort =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";

    // One request and its expected end. The status is 0 where no answer arrived, and stays 200
    // when the exchange worked but the body was refused.
    struct Case {
        const char* what;
        std::string url;
        HttpOptions options;
        HttpResult result;
        long status;
        const char* errorHas; // fragment of the error text ("" for none)
    };
    const std::vector<Case> cases = {
        {"plain body", server.Url("/hello"), {}, HttpResult::Done, 200, ""},
        {"png decoded", server.Url("/image.png"), image, HttpResult::Done, 200, ""},
        {"jpeg decoded", server.Url("/photo.jpg"), image, HttpResult::Done, 200, ""},
        {"garbled png", server.Url("/broken.png"), image, HttpResult::DataError, 200, "image"},
        {"truncated png", server.Url("/truncated.png"), image, HttpResult::DataError, 200, ""},
        {"jpeg with an oversized table", server.Url("/bad-tables.jpg"), image,
         HttpResult::DataError, 200, "JPEG"},
        {"the same after a fill byte", server.Url("/fill-bad-tables.jpg"), image,
         HttpResult::DataError, 200, "JPEG"},
        {"png with an empty data chunk", server.Url("/empty-chunk.png"), image,
         HttpResult::DataError, 200, ""},
        {"text is no image", server.Url("/hello"), image, HttpResult::DataError, 200, "PNG"},
        {"png over the size cap", server.Url("/wide.png"), image, HttpResult::DataError, 200,
         "4097x1"},
        {"404", server.Url("/missing"), {}, HttpResult::ProtocolError, 404, "404"},
        {"500", server.Url("/failing"), {}, HttpResult::ProtocolError, 500, "500"},
        {"time-out", server.Url("/slow"), quick, HttpResult::ConnectionError, 0, "timed out"},
        {"body over the cap", server.Url("/large"), {}, HttpResult::DataError, 200, "larger"},
        {"body over the cap, no length",
         server.Url("/large-unsized"),
         {},
         HttpResult::DataError,
         200,
         "larger"},
        {"body at the cap", server.Url("/exactly-1000"), cap1000, HttpResult::Done, 200, ""},
        {"body one over the cap", server.Url("/exactly-1000"), cap999, HttpResult::DataError, 200,
         "999"},
        {"redirect to plain http",
         server.Url("/to-plain-http"),
         {},
         HttpResult::ConnectionError,
         302,
         "http://example.invalid/"},
        {"redirect on this machine", server.Url("/to-local"), {}, HttpResult::Done, 200, ""},
        {"redirect loop",
         server.Url("/loop"),
         {},
         HttpResult::ConnectionError,
         301,
         "too many redirects"},
        {"connection refused", refusedPort, {}, HttpResult::ConnectionError, 0, ""},
        {"plain http elsewhere",
         "http://example.com/",
         {},
         HttpResult::ConnectionError,
         0,
         "plain http"},
        {"http to a look-alike host",
         "http://localhost.example.com/",
         {},
         HttpResult::ConnectionError,
         0,
         "plain http"},
        {"loopback as a user name",
         "http://127.0.0.1@example.com/",
         {},
         HttpResult::ConnectionError,
         0,
         "plain http"},
        {"ftp", "ftp://127.0.0.1/file", {}, HttpResult::ConnectionError, 0, "https"},
        {"file", "file:///etc/passwd", {}, HttpResult::ConnectionError, 0, ""},
        {"empty", "", {}, HttpResult::ConnectionError, 0, ""},
        {"no scheme", "example.com/x", {}, HttpResult::ConnectionError, 0, ""},
    };

    LogCapture log;
    Http& http = Http::Of(*e);
    std::vector<HttpRequest> requests;
    // Sized once before any request starts, since the callbacks keep a reference to it and count
    // by index.
    std::vector<int> calls(cases.size(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        requests.push_back(http.Get(cases[i].url, cases[i].options,
                                    [&calls, i](const HttpResponse&) { ++calls[i]; }));
        // Even an address that is refused outright reports InProgress here, because its outcome is
        // handed over in a later frame.
        EXPECT_EQ(requests.back().result(), HttpResult::InProgress) << cases[i].what;
    }
    ASSERT_TRUE(RunUntil(*e, [&] { return http.activeCount() == 0; }));
    // Two more frames would expose a callback that fires twice, which the exact count of 1 below
    // then catches.
    e->RunFrames(2);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const HttpResponse& r = requests[i].response();
        EXPECT_EQ(r.result, c.result)
            << c.what << ": " << HttpResultName(r.result) << " " << r.error;
        EXPECT_EQ(r.status, c.status) << c.what;
        // An empty fragment is found in every text, so those cases check nothing here; the next
        // line still demands an error text for each failure and none for success.
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.empty(), c.result == HttpResult::Done) << c.what << ": " << r.error;
        EXPECT_EQ(calls[i], 1) << c.what;
    }

    // Finds a response by its label, so cases can be reordered freely. A wrong label records a
    // failure and falls back to the first response, as the lambda must return a valid reference.
    const auto of = [&](std::string_view what) -> const HttpResponse& {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].what == what) {
                return requests[i].response();
            }
        }
        ADD_FAILURE() << "no case " << what;
        return requests[0].response();
    };
    // What the successful ones carry.
    EXPECT_EQ(of("plain body").body, "hello");
    const DecodedImage& png = of("png decoded").image;
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    ASSERT_EQ(png.rgba.size(), 3u * 2u * 4u);
    // PNG is lossless, so the pixels must match exactly. JPEG is not, so only its dimensions and
    // buffer size are checked below.
    EXPECT_EQ(png.rgba, Pixels(3, 2));
    EXPECT_EQ(of("jpeg decoded").image.width, 16);
    EXPECT_EQ(of("jpeg decoded").image.height, 8);
    EXPECT_EQ(of("jpeg decoded").image.rgba.size(), 16u * 8u * 4u);
    EXPECT_TRUE(of("garbled png").image.rgba.empty());
    EXPECT_EQ(of("404").body, "not here"); // an error page keeps its body
    EXPECT_EQ(of("body at the cap").body.size(), 1000u);
    EXPECT_EQ(of("redirect on this machine").body, "hello");
    EXPECT_EQ(of("redirect on this machine").url, server.Url("/hello"));
    // The refused redirect was never followed, and the loop was cut short.
    EXPECT_EQ(server.Hits("/to-plain-http"), 1);
    // The first request plus ten followed redirects make 11 hits; the redirect in the eleventh
    // answer is not followed.
    EXPECT_EQ(server.Hits("/loop"), 11);
    // Failures are logged with their URL; answered ones (even 404) are not.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/to-plain-http")) << log.Dump();
    EXPECT_FALSE(log.Contains("/missing")) << log.Dump();
}

TEST_F(HttpTest, CallbacksComeFromTheFramesPollBeforeUpdate) {
    // Writes a mark into the shared list on each Update, which shows where in a frame the
    // callbacks ran.
    struct Watcher : Component {
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("Update"); }
    };
    LogCapture log;
    std::vector<std::string> order;
    e->CreateObject("W").AddComponent<Watcher>().order = &order;
    e->Frame(0.02f); // Start
    // Drops what the starting frame wrote, so the first entry checked below comes from a request.
    order.clear();

    Http& http = Http::Of(*e);
    // Both handles are declared up front because the first callback assigns the second one, which
    // stays invalid until then.
    HttpRequest first;
    HttpRequest second;
    first = http.Get(server.Url("/hello"), {}, [&](const HttpResponse& r) {
        order.push_back("done " + r.body);
        // A callback may start the next request.
        second = http.Get(server.Url("/missing"), {},
                          [&](const HttpResponse& r2) { order.push_back("done " + r2.body); });
    });
    // Nothing completes outside the engine's frame, even a refused URL.
    HttpRequest refused = http.Get("http://example.com/", {},
                                   [&](const HttpResponse&) { order.push_back("refused"); });
    EXPECT_FALSE(refused.done());
    // Long enough for the local answer to arrive, yet nothing may be reported because no frame has
    // run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(order.empty());

    // Tests valid() first, since the second request does not exist until the first callback has
    // run.
    ASSERT_TRUE(RunUntil(*e, [&] { return second.valid() && second.done(); }));
    e->Frame(0.02f);
    // Each callback came before the Update of its frame, once.
    std::vector<std::string> events;
    for (const auto& s : order) {
        if (s != "Update") {
            events.push_back(s);
        }
    }
    // The refused address needs no network and so comes first. A full list could read: refused,
    // Update, done hello, Update, done not here, Update.
    EXPECT_EQ(events, (std::vector<std::string>{"refused", "done hello", "done not here"}));
    EXPECT_EQ(order.front(), "refused");
    EXPECT_EQ(order[1], "Update");
    EXPECT_EQ(order.back(), "Update");
    const auto at = std::find(order.begin(), order.end(), "done hello");
    ASSERT_NE(at, order.end());
    ASSERT_NE(at, order.begin());
    // The entry just before the callback is the Update of the previous frame, so nothing of its
    // own frame preceded it.
    EXPECT_EQ(*(at - 1), "Update") << "the callback opens its frame";
}

TEST_F(HttpTest, NoCallbackAfterItsOwnerIsDestroyedOrACancel) {
    struct Owner : Component {
        int* calls = nullptr;
    };
    int ownerCalls = 0;
    int cancelledCalls = 0;
    int otherCalls = 0;
    GameObject& o = e->CreateObject("Owner");
    Owner& owner = o.AddComponent<Owner>();
    owner.calls = &ownerCalls;

    HttpOptions slowish;
    slowish.timeoutSeconds = 5;
    // The 300 ms delay keeps all three requests open while one owner is destroyed and one handle
    // cancelled; the 5 s limit keeps time-outs out of the picture.
    server.Route("/delayed", {200, "after a while", {}, 300, true});
    Http& http = Http::Of(*e);
    Ref<Owner> ref(owner);
    HttpRequest owned =
        http.Get(owner, server.Url("/delayed"), slowish, [ref](const HttpResponse&) {
            ++*ref->calls; // would crash on a destroyed owner
        });
    HttpRequest cancelled =
        http.Get(server.Url("/delayed"), slowish, [&](const HttpResponse&) { ++cancelledCalls; });
    HttpRequest other =
        http.Get(server.Url("/delayed"), slowish, [&](const HttpResponse&) { ++otherCalls; });
    e->Frame(0.02f);
    Destroy(&o);
    cancelled.Cancel();
    // Cancelling takes effect at once, with no frame in between.
    EXPECT_EQ(cancelled.result(), HttpResult::ConnectionError);
    EXPECT_TRUE(cancelled.cancelled());
    e->Frame(0.02f); // the owner goes at the end of this frame

    // The untouched request serves as the measure: it has the same delay, so when it is done the
    // other two would have been answered as well.
    ASSERT_TRUE(RunUntil(*e, [&] { return other.done(); }));
    e->RunFrames(3);
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(otherCalls, 1);
    // Losing the owner ends a request just as Cancel does: a connection error with the cancelled
    // mark set.
    EXPECT_EQ(owned.result(), HttpResult::ConnectionError);
    EXPECT_TRUE(owned.cancelled());
    EXPECT_EQ(cancelled.response().error, "cancelled");
    EXPECT_EQ(other.response().body, "after a while");
    EXPECT_EQ(http.activeCount(), 0u);
    // A cancel after the end changes nothing.
    other.Cancel();
    EXPECT_EQ(other.result(), HttpResult::Done);
}

TEST_F(HttpTest, AnEngineShutDownWithRequestsInFlight) {
    server.Route("/delayed", {200, "late", {}, 2000, true});
    int calls = 0;
    HttpRequest r =
        Http::Of(*e).Get(server.Url("/delayed"), {}, [&](const HttpResponse&) { ++calls; });
    e->RunFrames(3);
    // The handle outlives the engine and must still be readable, reporting a cancelled request
    // whose callback never ran.
    e.reset();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r.result(), HttpResult::ConnectionError);
    EXPECT_TRUE(r.cancelled());
    EXPECT_FALSE(HttpRequest().done() && HttpRequest().valid());
}
