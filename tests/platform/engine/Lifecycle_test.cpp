// The order of lifecycle hooks across scene loads, instantiation, activation, destruction.
#include "Recorder.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace dv;
using namespace dv::test;
using ::testing::ElementsAre;

namespace {

class LifecycleTest : public EngineFixture {
protected:
    Journal journal;
    GameObject* Make(const std::string& name, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->AddComponent<Recorder>(journal);
        return go;
    }
};

// Reads every other object in Awake: all of the batch must exist and be awake before any Start.
class StartSeesAllAwake : public Component {
public:
    explicit StartSeesAllAwake(Journal& j) : journal(j) {}
    Journal& journal;
    void Awake() override { journal.Add(name(), "Awake"); }
    void Start() override {
        int awake = 0;
        for (const auto& l : journal.lines) awake += l.find(".Awake") != std::string::npos;
        journal.Add(name(), awake == 3 ? "Start(all awake)" : "Start(too early)");
    }
};

TEST_F(LifecycleTest, SceneLoadAwakesEverythingBeforeAnyStart) {
    SceneManager::Register("A", 0, [this] {
        auto* a = GameObject::Create("a");
        a->AddComponent<StartSeesAllAwake>(journal);
        auto* b = GameObject::Create("b");
        b->AddComponent<StartSeesAllAwake>(journal);
        auto* c = GameObject::Create("c");
        c->AddComponent<StartSeesAllAwake>(journal);
    });
    SceneManager::LoadScene("A");
    Step();  // the load happens at the end of this frame
    EXPECT_EQ(journal.lines.size(), 3u);
    Step();
    EXPECT_THAT(journal.lines, ElementsAre("a.Awake", "b.Awake", "c.Awake", "a.Start(all awake)", "b.Start(all awake)",
                                           "c.Start(all awake)"));
}

TEST_F(LifecycleTest, FrameHooksRunInPhaseOrderAndCreationOrder) {
    frameTime = 0.02;  // exactly one fixed step per frame
    Build([this] {
        Make("first");
        Make("second");
    });
    Step();
    EXPECT_THAT(journal.lines, ElementsAre("first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable",
                                           "first.Start", "second.Start", "first.FixedUpdate", "second.FixedUpdate",
                                           "first.Update", "second.Update", "first.LateUpdate", "second.LateUpdate"));
}

class Spawner : public Component {
public:
    Journal* journal = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto* go = GameObject::Create("child");
        go->AddComponent<Recorder>(*journal);
        journal->Add("spawner", "spawned");
    }
};

TEST_F(LifecycleTest, InstantiatedMidFrameAwakesAtOnceAndStartsNextFrame) {
    Build([this] { GameObject::Create("spawner")->AddComponent<Spawner>()->journal = &journal; });
    Step();
    // No per-frame hook before Start, and Start waits for the next frame.
    EXPECT_THAT(journal.lines, ElementsAre("child.Awake", "child.OnEnable", "spawner.spawned"));
    journal.Clear();
    Step();
    EXPECT_EQ(journal.Of("child").front(), "Start");
    EXPECT_THAT(journal.Of("child"), ::testing::Contains("Update"));
}

TEST_F(LifecycleTest, PrefabFieldsAreSetBeforeAwake) {
    struct Probe : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Prefab p("probe", [](GameObject& root) { root.AddComponent<Probe>()->value = 7; });
    GameObject* copy = Instantiate(p, Vector3(1, 2, 3), QuaternionIdentity());
    EXPECT_EQ(copy->GetComponent<Probe>()->seenInAwake, 7);
    EXPECT_EQ(copy->name, "probe");
    EXPECT_TRUE(p.IsSourceOf(copy));
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* go = nullptr;
    Build([&] {
        go = Make("late");
        go->SetActive(false);
    });
    Step(3);
    EXPECT_TRUE(journal.lines.empty());
    go->SetActive(true);
    EXPECT_THAT(journal.Of("late"), ElementsAre("Awake", "OnEnable"));
    Step();
    EXPECT_THAT(journal.Of("late"), ElementsAre("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingDisablesTheTreeAndStopsRoutines) {
    struct Ticker : Component {
        int ticks = 0;
        Routine Tick() {
            for (;;) {
                ++ticks;
                co_await WaitForNextFrame();
            }
        }
        void Start() override { StartCoroutine(Tick()); }
    };
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Ticker* ticker = nullptr;
    Build([&] {
        parent = Make("parent");
        child = Make("child", parent->transform());
        ticker = child->AddComponent<Ticker>();
    });
    Step(3);
    journal.Clear();
    parent->SetActive(false);
    EXPECT_THAT(journal.lines, ElementsAre("parent.OnDisable", "child.OnDisable"));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    const int ticks = ticker->ticks;
    Step(3);
    EXPECT_EQ(ticker->ticks, ticks);
    parent->SetActive(true);
    EXPECT_THAT(journal.Of("child"), ElementsAre("OnDisable", "OnEnable"));  // no second Awake
    Step(2);
    EXPECT_EQ(ticker->ticks, ticks) << "a stopped routine never resumes";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) Destroy(victim);
            victim = nullptr;
        }
    };
    GameObject* victim = nullptr;
    Build([&] {
        GameObject::Create("killer")->AddComponent<Killer>();  // updates before the victim
        victim = Make("victim");
        Make("victimChild", victim->transform());
    });
    Step();
    Ref<GameObject> ref(victim);
    FindObjectOfType<Killer>()->victim = victim;
    journal.Clear();
    Step();
    // The victim lives out the frame it was destroyed in, then its whole tree goes.
    EXPECT_TRUE(ref.get() == nullptr);
    EXPECT_THAT(journal.Of("victim"), ElementsAre("FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"));
    EXPECT_THAT(journal.Of("victimChild"),
                ElementsAre("FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("victimChild"), nullptr);
}

TEST_F(LifecycleTest, DelayedAndImmediateDestroy) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Build([&] {
        a = Make("a");
        b = Make("b");
    });
    Ref<GameObject> ra(a), rb(b);
    Destroy(a, 0.5f);
    Simulate(0.4);
    EXPECT_TRUE(ra);
    Simulate(0.2);
    EXPECT_FALSE(ra);
    DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_THAT(journal.Of("b"), ::testing::Contains("OnDestroy"));
}

TEST_F(LifecycleTest, DestroyingOthersDuringUpdateIsSafeForTheRestOfThePass) {
    struct Wrecker : Component {
        std::vector<GameObject*> targets;
        void Update() override {
            for (auto* t : targets) DestroyImmediate(t);
            targets.clear();
        }
    };
    Wrecker* w = nullptr;
    std::vector<GameObject*> others;
    Build([&] {
        w = GameObject::Create("wrecker")->AddComponent<Wrecker>();
        for (int i = 0; i < 5; ++i) others.push_back(Make("o" + std::to_string(i)));
    });
    Step();
    w->targets = {others[1], others[3]};
    journal.Clear();
    Step();
    EXPECT_THAT(journal.Of("o1"), ElementsAre("FixedUpdate", "OnDisable", "OnDestroy"));
    EXPECT_THAT(journal.Of("o2"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
    EXPECT_EQ(engine().objects().size(), 4u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = nullptr;
    Build([&] { go = Make("holder"); });
    Step();
    Recorder* r = go->GetComponent<Recorder>();
    Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component asked to go is no longer found";
    Step();
    EXPECT_THAT(journal.Of("holder"), ::testing::IsSupersetOf({"OnDisable", "OnDestroy"}));
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(LifecycleTest, SceneChangeKeepsSurvivorsAndDestroysTheRest) {
    SceneManager::Register("One", 0, [this] {
        auto* keeper = Make("keeper");
        DontDestroyOnLoad(keeper);
        Make("local");
    });
    SceneManager::Register("Two", 1, [this] { Make("fresh"); });
    SceneManager::LoadScene("One");
    Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One");
    journal.Clear();
    SceneManager::LoadScene("Two");
    Step();
    EXPECT_THAT(journal.Of("local"), ElementsAre("FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"));
    EXPECT_THAT(journal.Of("keeper"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
    EXPECT_THAT(journal.Of("fresh"), ElementsAre("Awake", "OnEnable"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("local"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneIsReportedNotLoaded) {
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Nowhere"));
}

TEST_F(LifecycleTest, QuitCallsOnApplicationQuitAndShutdownDestroysEverything) {
    Build([this] { Make("app"); });
    Step();
    journal.Clear();
    engine().Quit();
    EXPECT_THAT(journal.Of("app"), ElementsAre("OnApplicationQuit"));
    StopEngine();
    EXPECT_THAT(journal.Of("app"), ElementsAre("OnApplicationQuit", "OnDisable", "OnDestroy"));
}

TEST_F(LifecycleTest, WeakReferencesAndClassWideInstancesOutliveTheirScene) {
    static Ref<Component> instance;  // as a class-wide "instance" slot would be
    SceneManager::Register("S", 0, [this] { instance = Make("owner")->GetComponent<Recorder>(); });
    SceneManager::Register("T", 1, [] {});
    SceneManager::LoadScene("S");
    Step();
    EXPECT_TRUE(instance);
    SceneManager::LoadScene("T");
    Step();
    EXPECT_FALSE(instance) << "the previous scene's object must read as absent";
    EXPECT_EQ(instance.get(), nullptr);
}

// A class-wide value as game classes keep them, with its reset registered beside it.
int g_classWideCounter = 7;
const ClassStatics counterStatics([] { g_classWideCounter = 0; });

TEST_F(LifecycleTest, EveryEngineStartsWithClassWideValuesReset) {
    EXPECT_EQ(g_classWideCounter, 0) << "reset before this test's engine was made";
    g_classWideCounter = 42;
    StartEngine();  // the next engine in the same process
    EXPECT_EQ(g_classWideCounter, 0);
}

TEST_F(LifecycleTest, LookUpsInChildrenParentsAndByTag) {
    GameObject *root = nullptr, *mid = nullptr, *leaf = nullptr;
    Build([&] {
        root = GameObject::Create("root");
        mid = Make("mid", root->transform());
        leaf = Make("leaf", mid->transform());
        leaf->tag = "Coin";
    });
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->gameObject(), mid);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>()->gameObject(), leaf);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Coin").empty()) << "inactive objects are not found by tag";
    EXPECT_EQ(GameObject::FindWithTag("Coin"), nullptr);
    mid->SetActive(true);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("Coin"), leaf);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseOrLocalValues) {
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({12, 4, 0});
    b->transform()->SetParent(a->transform(), true);
    EXPECT_NEAR(glm::distance(b->transform()->position(), Vector3(12, 4, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b->transform()->localPosition(), Vector3(1, 2, 0)), 0.0f, 1e-5f);
    auto* c = GameObject::Create("c");
    c->transform()->SetLocalPosition({1, 0, 0});
    c->transform()->SetParent(a->transform(), false);
    EXPECT_NEAR(glm::distance(c->transform()->position(), Vector3(12, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(a->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->GetChild(1), c->transform());
}

// A service reached for the first time from a frame-start hook adds its own hook then.
TEST_F(LifecycleTest, AFrameStartHookMayAddAnotherWhichRunsFromTheNextFrame) {
    std::vector<std::string> calls;
    for (int i = 0; i < 8; ++i) engine().AddFrameStartHook([] {});  // a list that must grow to take more
    engine().AddFrameStartHook([&] {
        calls.push_back("first");
        if (calls.size() == 1) engine().AddFrameStartHook([&] { calls.push_back("added"); });
    });
    Step();
    EXPECT_THAT(calls, ElementsAre("first"));
    Step();
    EXPECT_THAT(calls, ElementsAre("first", "first", "added"));
}

// A service that outlives engines hooks each engine once, however often it is reached.
TEST_F(LifecycleTest, AHookForEachEngineIsAddedOncePerEngine) {
    uint64_t hooked = 0;
    int runs = 0;
    for (int i = 0; i < 3; ++i) Engine::HookEachEngineOnce(hooked, [&] { ++runs; });
    Step();
    EXPECT_EQ(runs, 1);
    StartEngine();  // a restart: the new engine has no hooks of the old one
    Step();
    EXPECT_EQ(runs, 1);
    Engine::HookEachEngineOnce(hooked, [&] { ++runs; });
    Engine::HookEachEngineOnce(hooked, [&] { ++runs; });
    Step();
    EXPECT_EQ(runs, 2);
}

}  // namespace
