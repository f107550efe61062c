// The push-message hook: what the analytics SDK's push messaging delivers,
// on the SDK's own threads, goes to the log and nowhere else.
#include "services/ServicesFixture.h"
#include "services/analytics/FirebaseMessaging.h"

using services_test::ServicesFixture;

namespace {

// Feeds registration tokens and messages through the fixture's analytics SDK and checks which
// lines the hook writes. A hook added by AddHook subscribes only once a frame has started it, so
// the cases add it, run a frame, send, and then run on for a moment so that deliveries from other
// threads arrive. All cases share the static switch debugLines, which each sets first and TearDown
// puts back to the build's default.
class FirebaseMessagingThreaded : public ServicesFixture {
public:
    FirebaseMessaging& AddHook() {
        engine::GameObject& o = e->CreateObject("FirebaseMessaging");
        return o.AddComponent<FirebaseMessaging>();
    }
    void TearDown() override {
        FirebaseMessaging::debugLines.store(FirebaseMessaging::kDebugBuild);
        ServicesFixture::TearDown();
    }
};

} // namespace

TEST_F(FirebaseMessagingThreaded, LogsTokensAndMessagesFromSdkThreadsButNeverTheToken) {
    FirebaseMessaging::debugLines.store(true);
    AddHook();
    // Delivery on the calling thread is over when the call returns, so the check below needs no
    // waiting.
    analytics().SendToken({"early-token"}, sdk::Delivery::CallerThread);
    EXPECT_FALSE(log.Contains("registration token")) << "nothing is subscribed before Start";
    e->Frame();
    EXPECT_EQ(log.Count("FirebaseMessaging: started"), 1u);

    const auto keysBefore = settings().All();
    analytics().SendToken({"s3cr3t-t0k3n"});
    // The offer is listed first here but the map sorts by key, which is why the expected line has
    // id before offer.
    analytics().SendMessage({"/topics/news", std::map<std::string, std::string>{
                                                 {"offer", "tractor"}, {"id", "7"}}});
    analytics().SendMessage({"1234567", std::nullopt});
    RunFor(0.1);
    // A count of one also shows that the early token was not kept and logged after the start.
    EXPECT_EQ(log.Count("FirebaseMessaging: received a registration token"), 1u);
    EXPECT_FALSE(log.Contains("t0k3n")) << log.Dump();
    EXPECT_TRUE(log.Contains("FirebaseMessaging: received a message from: /topics/news"));
    EXPECT_TRUE(log.Contains("FirebaseMessaging: message data: id=7, offer=tractor"));
    EXPECT_TRUE(log.Contains("FirebaseMessaging: received a message from: 1234567"));
    // The whole text is compared because Contains would also match the first message's line, which
    // begins the same way.
    bool emptyData = false;
    for (const engine::LogLine& l : log.Lines()) {
        emptyData = emptyData || l.text == "FirebaseMessaging: message data: ";
    }
    EXPECT_TRUE(emptyData) << "an absent data map gives an empty text";
    EXPECT_TRUE(analytics().events().empty()) << "no analytics event";
    EXPECT_EQ(settings().All(), keysBefore) << "no settings key";
}

TEST_F(FirebaseMessagingThreaded, ALaterCopyOfTheHookLogsEachMessageOnce) {
    FirebaseMessaging::debugLines.store(true);
    AddHook();
    e->Frame();
    // The first hook still exists here, so a second subscription would log the message twice.
    AddHook(); // the menu visited again
    e->Frame();
    analytics().SendMessage({"/topics/news", std::nullopt});
    RunFor(0.1);
    EXPECT_EQ(log.Count("FirebaseMessaging: received a message from: /topics/news"), 1u);
}

TEST_F(FirebaseMessagingThreaded, WithoutDebugLinesOnlyTheStartIsLogged) {
    FirebaseMessaging::debugLines.store(false);
    AddHook();
    e->Frame();
    analytics().SendToken({"t"});
    analytics().SendMessage({"/topics/news", std::nullopt});
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("FirebaseMessaging: started"));
    EXPECT_FALSE(log.Contains("received"));
}
