// Links and requests whose address is account data: the log names them by
// their description only.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Http.h"
#include "engine/platform/Links.h"
#include "support/TestEngine.h"

namespace {

// The record keeps the full address, while the log gets only the description. The digits are
// searched for after an accepted and a refused link, since both paths write to the log.
TEST(PrivateAddress, OpenedLinkIsRecordedButNotLogged) {
    auto e = testing_support::MakeEngine();
    engine::LogCapture log;
    EXPECT_TRUE(engine::Links::OpenPrivate("fb://page/123456", "the page"));
    EXPECT_EQ(engine::Links::Of(*e).opened(), std::vector<std::string>{"fb://page/123456"});
    EXPECT_TRUE(log.Contains("Opening the page"));
    EXPECT_FALSE(log.Contains("123456"));
    EXPECT_FALSE(engine::Links::OpenPrivate("http://x/123456", "the page"));
    EXPECT_FALSE(log.Contains("123456"));
    EXPECT_EQ(engine::Links::Of(*e).opened().size(), 1u);
}

TEST(PrivateAddress, FailedRequestLogsItsNameNotItsUrl) {
    auto e = testing_support::MakeEngine();
    engine::LogCapture log;
    engine::HttpOptions options;
    // This name must stand in for the address in the failure warning.
    options.logName = "the picture";
    bool done = false;
    engine::Http& http = engine::Http::Of(*e);
    http.Get("http://secret-host.invalid/secret.png", options,
             [&](const engine::HttpResponse& r) {
                 done = true;
                 EXPECT_EQ(r.result, engine::HttpResult::ConnectionError);
             });
    // Calls Poll directly instead of running frames. Plain http to another host is refused without
    // network traffic, so no sleep is needed, and the bound of 100 keeps a lost callback from
    // hanging the test.
    for (int i = 0; i < 100 && !done; ++i) {
        http.Poll();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.Contains("the picture")) << log.Dump();
    // The word is in both the host and the path, so a leak of either part is caught.
    EXPECT_FALSE(log.Contains("secret")) << log.Dump();
}

} // namespace
