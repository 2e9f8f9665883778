// Loading scenes in the background: progress that follows the scene's load steps, the switch
// once they are done, and the failures a loading screen must be able to show (an unknown
// name, a step that throws, a load replaced by another) while the current scene stays.
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace dv;
using ::testing::ElementsAre;

namespace {

class SceneLoadTest : public test::EngineFixture {
protected:
    std::vector<std::string> ran;
    SceneLoadStep Step(const std::string& what) {
        return {what, [this, what] { ran.push_back(what); }};
    }
    void Stay() {
        SceneManager::Register("Here", 0, [] { GameObject::Create("here"); });
        SceneManager::LoadScene("Here");
        EngineFixture::Step();
    }
    using EngineFixture::Step;
};

TEST_F(SceneLoadTest, ProgressFollowsTheStepsAndTheSwitchComesLast) {
    Stay();
    SceneManager::Register("Next", 1, [] { GameObject::Create("next"); },
                           {Step("sounds"), Step("pictures"), Step("models")});
    AsyncOperation op = SceneManager::LoadSceneAsync("Next");
    std::vector<float> progress;
    while (!op.isDone() && progress.size() < 20) {
        EXPECT_NE(GameObject::Find("here"), nullptr) << "the current scene plays on while the steps run";
        Step();
        progress.push_back(op.progress());
    }
    // One step a frame (0.3, 0.6, 0.9 of the way), then the switch.
    EXPECT_THAT(progress,
                ElementsAre(::testing::FloatEq(0.3f), ::testing::FloatEq(0.6f), ::testing::FloatEq(0.9f), 1.0f));
    EXPECT_THAT(ran, ElementsAre("sounds", "pictures", "models"));
    EXPECT_FALSE(op.failed());
    EXPECT_EQ(GameObject::Find("here"), nullptr);
    EXPECT_NE(GameObject::Find("next"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
}

// Asked for within a frame, as a loading screen asks as it starts: that frame does none of the
// work, so it reaches the screen first; the steps follow one a frame from the next.
class AsksForNext : public Component {
public:
    explicit AsksForNext(AsyncOperation& op) : op(op) {}
    AsyncOperation& op;
    void Start() override { op = SceneManager::LoadSceneAsync("Next"); }
};

TEST_F(SceneLoadTest, AskedForWithinAFrameTheWorkStartsTheFrameAfter) {
    AsyncOperation op;
    SceneManager::Register("Loading", 0, [&] { GameObject::Create("screen")->AddComponent<AsksForNext>(op); });
    SceneManager::Register("Next", 1, [] { GameObject::Create("next"); }, {Step("sounds"), Step("pictures")});
    SceneManager::LoadScene("Loading");
    Step();  // builds the loading screen
    Step();  // its Start asks for the next scene
    EXPECT_TRUE(ran.empty());
    EXPECT_FLOAT_EQ(op.progress(), 0.0f);
    Step();
    EXPECT_THAT(ran, ElementsAre("sounds"));
    Step(2);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
}

TEST_F(SceneLoadTest, AFailureIsReportedAndTheCurrentSceneStays) {
    Stay();
    LogCapture log;
    SceneManager::Register(
        "Broken", 1, [] { GameObject::Create("broken"); },
        {Step("sounds"), {"the music", [] { throw std::runtime_error("out of memory"); }}, Step("models")});
    struct Case {
        const char* name;
        const char* error;  // the operation's words for it
        size_t stepsRun;    // the steps after a failing one never run
    };
    for (const Case& c : {Case{"Broken", "preparing the music failed: out of memory", 1},
                          Case{"Nowhere", "there is no scene called 'Nowhere'", 0}}) {
        SCOPED_TRACE(c.name);
        ran.clear();
        AsyncOperation op = SceneManager::LoadSceneAsync(c.name);
        Step(5);
        EXPECT_TRUE(op.isDone()) << "a waiting routine resumes";
        EXPECT_TRUE(op.failed());
        EXPECT_EQ(op.error(), c.error);
        EXPECT_LT(op.progress(), 1.0f);
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, c.name));
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Here");
        EXPECT_NE(GameObject::Find("here"), nullptr);
        EXPECT_EQ(GameObject::Find("broken"), nullptr);
        EXPECT_EQ(ran.size(), c.stepsRun);
    }

    // An immediate load of the broken scene stays here as well.
    SceneManager::LoadScene("Broken");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Here");
    EXPECT_NE(GameObject::Find("here"), nullptr);
}

TEST_F(SceneLoadTest, ANewerLoadReplacesOneUnderWay) {
    Stay();
    SceneManager::Register("Slow", 1, [] { GameObject::Create("slow"); }, {Step("a"), Step("b"), Step("c")});
    SceneManager::Register("Quick", 2, [] { GameObject::Create("quick"); });
    AsyncOperation slow = SceneManager::LoadSceneAsync("Slow");
    Step();
    AsyncOperation quick = SceneManager::LoadSceneAsync("Quick");
    EXPECT_TRUE(slow.failed()) << "its waiters do not wait for ever";
    EXPECT_EQ(slow.error(), "'Quick' was loaded instead");
    Step(4);
    EXPECT_TRUE(quick.isDone() && !quick.failed());
    EXPECT_NE(GameObject::Find("quick"), nullptr);
    EXPECT_EQ(GameObject::Find("slow"), nullptr) << "the abandoned load never switches in";

    // An immediate load ends a background one as well.
    AsyncOperation again = SceneManager::LoadSceneAsync("Slow");
    SceneManager::LoadScene("Here");
    Step(5);
    EXPECT_TRUE(again.failed());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Here");
}

// A program's first scene switches in before the first frame, so that frame already shows it;
// asked for inside a frame, the switch waits for the end of it as any load does.
class Loader : public Component {
public:
    void Update() override {
        if (!asked) asked = SceneManager::LoadSceneNow("Next");
        sawNext = GameObject::Find("next") != nullptr;
    }
    bool asked = false, sawNext = false;
};

TEST_F(SceneLoadTest, LoadNowSwitchesAtOnceOnlyOutsideAFrame) {
    SceneManager::Register("First", 0, [] { GameObject::Create("first"); }, {Step("pictures")});
    SceneManager::Register("Next", 1, [] { GameObject::Create("next"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    EXPECT_NE(GameObject::Find("first"), nullptr);
    EXPECT_THAT(ran, ElementsAre("pictures"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");

    Loader* loader = nullptr;
    Build([&] {
        auto* go = GameObject::Create("loader");
        DontDestroyOnLoad(go);
        loader = go->AddComponent<Loader>();
    });
    Step();
    EXPECT_FALSE(loader->sawNext) << "not in the middle of the frame that asked";
    EXPECT_NE(GameObject::Find("next"), nullptr) << "but at its end";
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Nowhere"));
}

TEST_F(SceneLoadTest, ABuildIndexTakenByAnotherSceneIsReported) {
    LogCapture log;
    SceneManager::Register("Menu", 1, [] {});
    SceneManager::Register("Menu", 1, [] {});
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0) << "registering the same scene again is harmless";
    SceneManager::Register("Loading", 1, [] {});
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "takes build index 1 from scene 'Menu'"));
}

}  // namespace
