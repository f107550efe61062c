/*
 * Checks which links the engine agrees to open and what it leaves behind for each. A table of
 * addresses runs through both the opening call and the plain check, which must agree. An accepted
 * link is logged and added to the engine's record, while a refused one leaves a single warning and
 * no entry. The record belongs to one engine and starts empty with the next.
 */
#include <gtest/gtest.h>

#include "engine/platform/Links.h"
#include "support/TestEngine.h"

using namespace engine;

// Which links are opened: https, the social network's page links and the
// store's app pages only.
TEST(Links, OnlyHttpsPageAndStoreLinksAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.com/farm", true},
        {"HTTPS://Example.com", true},
        {"https://user@example.com:8443/x?y#z", true},
        {"fb://page/1234567890", true},
        {"FB://profile/42", true},
        {"http://example.com/farm", false},
        {"javascript:alert(1)", false},
        {"JavaScript://%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://@/", false},
        {"fb://", false},
        {"fb:page/1", false},
        {"mailto:someone@example.com", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\njavascript:alert(1)", false},
        {"//example.com", false},
        {"market://details?id=com.vornak.RimRoar&referrer=utm_source%3DKVT%26utm_medium%"
         "3DCrosspromo%26anid%3Dadmob",
         true},
        {"market://details?id=com.example.game", true},
        {"MARKET://details?id=com.example.game_2", true},
        {"market://details?id=x", true},
        {"market://details?id=", false},
        {"market://details?id=&referrer=x", false},
        {"market://details?id=com..game", false},
        {"market://details?id=.com.game", false},
        {"market://details?id=com.game.", false},
        {"market://details?id=1com.game", false},
        {"market://details?id=com.game/../../x", false},
        {"market://details?id=com.game%0ajavascript", false},
        {"market://details?id=com.game\nx", false},
        {"market://details?id=com.game x", false},
        {"market://search?q=farm", false},
        {"market:details?id=com.game", false},
        {"market://", false},
    };
    auto e = testing_support::MakeEngine();
    LogCapture log;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // Cleared for each link so that the counts below belong to this one alone.
        log.Clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << "'" << c.url << "'";
        // Runs before the log is checked, so the exact warning counts also cover this call:
        // together the two leave one warning for a refused link and none for an accepted one.
        EXPECT_EQ(Links::IsAllowed(c.url), c.opened) << "'" << c.url << "'";
        if (c.opened) {
            // The record keeps the address as it was given, capitals included, and in the order of
            // opening.
            expected.emplace_back(c.url);
            EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("Opening ") + c.url))
                << log.Dump();
            EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << log.Dump();
        } else {
            EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u) << "'" << c.url << "'";
            EXPECT_EQ(log.CountLevel(LogLevel::Info), 0u) << log.Dump();
        }
    }
    EXPECT_EQ(Links::Of(*e).opened(), expected);
    // A refused link cannot forge log lines.
    log.Clear();
    // Written out raw, the line break would make the rest look like a genuine log entry of its
    // own.
    EXPECT_FALSE(Links::Open("x\n[info] Opening https://example.com"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << log.Dump();
}

TEST(Links, EachEngineKeepsItsOwnRecord) {
    auto first = testing_support::MakeEngine();
    LogCapture log;
    ASSERT_TRUE(Links::Open("https://example.com/a"));
    // The first engine is gone before the second exists, so an entry found below could only have
    // survived outside an engine.
    first.reset();
    auto second = testing_support::MakeEngine();
    EXPECT_TRUE(Links::Of(*second).opened().empty());
}
