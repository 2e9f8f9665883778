// The push messages' listener: a line when a token arrives (never the token), the sender of
// each message, and nothing heard once its object is gone.

#include "social/FirebaseNotificationManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/messaging/PushMessaging.h"
#include "support/EngineFixture.h"

namespace {

class FirebaseNotificationManagerTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::PushMessaging::SetCurrent(messaging);
    }
    void TearDown() override {
        dv::PushMessaging::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<dv::ScriptedMessaging> messaging = std::make_shared<dv::ScriptedMessaging>();
};

TEST_F(FirebaseNotificationManagerTest, LogsThatATokenCameAndWhoEachMessageIsFrom) {
    dv::GameObject* go = dv::GameObject::Create("Messages");
    go->AddComponent<FirebaseNotificationManager>();
    dv::LogCapture capture;
    messaging->SendToken("secret-token-123");
    Step();  // the scene starts: it subscribes
    messaging->SendToken("secret-token-123");
    messaging->SendMessage({"Team", "Halloween", "The horde is orange"});
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, dv::LogLevel::INFO);
    EXPECT_EQ(capture.Lines()[0].text.find("secret-token-123"), std::string::npos) << capture.Lines()[0].text;
    EXPECT_NE(capture.Lines()[0].text.find("registration token"), std::string::npos);
    EXPECT_EQ(capture.Lines()[1].text, "Received a new message from: Team");

    dv::Engine::Current().Destroy(go, 0.0f);
    Step();
    messaging->SendMessage({"Team", "Again", ""});
    EXPECT_EQ(capture.Lines().size(), 2u) << "nothing heard once destroyed";
}

}  // namespace
