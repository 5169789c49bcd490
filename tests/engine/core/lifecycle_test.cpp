#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/support/test_world.h"

using engine::Object;
using engine::testing::TestWorld;

namespace {

std::vector<std::string> calls;

// Records every lifecycle callback as "name:Hook".
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string name = "?") : id(std::move(name)) {}
    std::string id;
    void Awake() override { calls.push_back(id + ":Awake"); }
    void OnEnable() override { calls.push_back(id + ":OnEnable"); }
    void Start() override { calls.push_back(id + ":Start"); }
    void Update() override { calls.push_back(id + ":Update"); }
    void FixedUpdate() override { calls.push_back(id + ":FixedUpdate"); }
    void OnDisable() override { calls.push_back(id + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ":OnDestroy"); }
};

Recorder* AddRecorder(Object* o, const std::string& id) { return o->AddComponent<Recorder>(id); }

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        engine::Time::fixedDeltaTime = 0.02f;
    }
    TestWorld world;
};

TEST_F(LifecycleTest, CreationFirstFrameEachFrameAndDestruction) {
    Object* o = nullptr;
    world.Build([&] {
        o = world.Create("A");
        o->AddComponent<Recorder>()->id = "a";  // the field is set before Awake runs
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));

    calls.clear();
    world.Step(1, 0.02f);  // one physics step per frame
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update"}));

    calls.clear();
    Object::Destroy(o);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    world.Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"})) << "no updates once marked";
}

TEST_F(LifecycleTest, AwakeRunsAtOnceOutsideABatch) {
    Object* o = world.Create("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"?:Awake", "?:OnEnable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponents) {
    Object* parent = world.Create("P");
    Object* child = world.Create("C", parent);
    parent->SetActive(false);
    AddRecorder(child, "c");  // waits: its object is not active in the hierarchy
    Object* other = world.Create("D");
    Recorder* d = AddRecorder(other, "d");
    d->SetEnabled(false);
    calls.clear();

    world.Step(2, 0.02f);
    EXPECT_TRUE(calls.empty());

    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    calls.clear();
    d->SetEnabled(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"d:OnEnable"}));
    calls.clear();
    world.Step(1, 0.02f);
    // Start in the order of awakening (d woke first); updates in the order of creation.
    EXPECT_EQ(calls, (std::vector<std::string>{"d:Start", "c:Start", "c:FixedUpdate", "d:FixedUpdate", "c:Update",
                                               "d:Update"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

// A component that creates another object during its Update.
class Spawner : public engine::Component {
public:
    bool spawned = false;
    void Update() override {
        calls.push_back("spawner:Update");
        if (!spawned) {
            spawned = true;
            AddRecorder(Object::Create("Spawned"), "s");
        }
    }
};

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartInTheNextOne) {
    world.Create("Spawner")->AddComponent<Spawner>();
    world.Step(1, 0.001f);  // no physics step
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner:Update", "s:Awake", "s:OnEnable"}));
    calls.clear();
    world.Step(1, 0.001f);
    EXPECT_EQ(calls, (std::vector<std::string>{"s:Start", "spawner:Update", "s:Update"}));
}

// Components with only one of the two per-frame hooks, one with none, and one that gets its
// hooks from the class it derives from: the engine stops visiting a component for a hook its
// class lacks, and must never stop one that has it.
class UpdateOnly : public engine::Component {
public:
    void Update() override { calls.push_back("u:Update"); }
};
class FixedOnly : public engine::Component {
public:
    void FixedUpdate() override { calls.push_back("f:FixedUpdate"); }
};
class NoHooks : public engine::Component {};
class InheritsHooks : public Recorder {
public:
    InheritsHooks() : Recorder("i") {}
    void Start() override {}
};

TEST_F(LifecycleTest, EachHookReachesExactlyTheClassesThatHaveItFrameAfterFrame) {
    Object* o = world.Create("Mixed");
    o->AddComponent<NoHooks>();
    o->AddComponent<UpdateOnly>();
    auto* fixedOnly = o->AddComponent<FixedOnly>();
    o->AddComponent<InheritsHooks>();
    world.Step(1, 0.02f);
    const std::vector<std::string> frame{"f:FixedUpdate", "i:FixedUpdate", "u:Update", "i:Update"};
    for (int f = 0; f < 3; ++f) {
        calls.clear();
        world.Step(1, 0.02f);
        EXPECT_EQ(calls, frame) << "frame " << f;
    }
    // Turned off and on again after the engine has sorted out who updates: still updated, and
    // still in the order the components were made.
    fixedOnly->SetEnabled(false);
    o->SetActive(false);
    world.Step(1, 0.02f);
    o->SetActive(true);
    fixedOnly->SetEnabled(true);
    calls.clear();
    world.Step(1, 0.02f);
    EXPECT_EQ(calls, frame);
}

// Turns another component on from its physics step, or from Start, once.
class Switcher : public engine::Component {
public:
    engine::Component* target = nullptr;
    bool inStart = false;
    void Start() override {
        if (inStart) target->SetEnabled(true);
    }
    void FixedUpdate() override {
        if (inStart || !target) return;
        target->SetEnabled(true);
        target = nullptr;
    }
};

TEST_F(LifecycleTest, AComponentLongDisabledStartsAsSoonAsItIsTurnedOn) {
    Recorder* late = AddRecorder(world.Create("Late"), "late");
    late->SetEnabled(false);
    Recorder* byStart = AddRecorder(world.Create("ByStart"), "byStart");
    byStart->SetEnabled(false);
    world.Step(3, 0.02f);  // both have long been waiting
    calls.clear();

    // Turned on in a physics step: started before this frame's Update.
    world.Create("S1")->AddComponent<Switcher>()->target = late;
    world.Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late:OnEnable", "late:Start", "late:Update"}));

    // Turned on by the Start of a component that woke after it: its place in the start pass
    // has gone by, so it starts in the pass after the physics steps.
    auto* s2 = world.Create("S2")->AddComponent<Switcher>();
    s2->target = byStart;
    s2->inStart = true;
    calls.clear();
    world.Step(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"byStart:OnEnable", "late:FixedUpdate", "byStart:Start", "late:Update",
                                               "byStart:Update"}));
}

TEST_F(LifecycleTest, DestroyedTreeReadsNullAndChildrenGetOnDestroy) {
    Object* root = world.Create("Root");
    Object* leaf = world.Create("Leaf", root);
    AddRecorder(root, "r");
    AddRecorder(leaf, "l");
    engine::Ref<Object> ref(leaf);
    calls.clear();
    Object::Destroy(root);
    Object::Destroy(leaf);  // already marked through its parent: harmless
    world.Step(1, 0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable", "l:OnDisable", "r:OnDestroy", "l:OnDestroy"}));
}

TEST_F(LifecycleTest, ComponentsAndChildrenAreFoundInOrder) {
    Object* root = world.Create("Root");
    Object* a = world.Create("A", root);
    Object* b = world.Create("B", root);
    Object* deep = world.Create("Deep", a);
    auto* rb = AddRecorder(b, "b");
    auto* rdeep = AddRecorder(deep, "deep");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rdeep) << "depth-first in child order";
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rb);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(root->FindChild("A/Deep"), deep);
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), rdeep);
    EXPECT_EQ(root->GetChild(1), b);
    EXPECT_EQ(deep->Path(), "Root/A/Deep");
    EXPECT_EQ(Object::Find("Root/B"), b);
    EXPECT_EQ(Object::Find("Deep"), nullptr) << "inactive objects are not found";
}

// Cloneable component with a field, for templates.
int labelAwakes = 0;
class Label : public engine::Cloneable<Label> {
public:
    std::string text;
    void Awake() override { ++labelAwakes; }
};

TEST_F(LifecycleTest, InstantiateClonesTheTreeAndAwakensOnceAllExist) {
    Object* templ = world.Create("Cell");
    templ->transform().SetLocalPosition({1, 2, 3});
    Object* strokes = world.Create("Strokes", templ);
    strokes->AddComponent<Label>()->text = "-";
    world.Create("Par", templ)->AddComponent<Label>()->text = "3";
    Object* grid = world.Create("Grid");
    labelAwakes = 0;

    Object* clone = Object::Instantiate(*templ, grid);
    clone->SetName("Cell 1");
    ASSERT_EQ(clone->childCount(), 2);
    EXPECT_EQ(clone->parent(), grid);
    EXPECT_EQ(clone->transform().localPosition(), engine::Vec3(1, 2, 3));
    auto* par = clone->GetChild(1)->GetComponent<Label>();
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(par->text, "3");
    EXPECT_EQ(labelAwakes, 2);
    EXPECT_NE(par, templ->GetChild(1)->GetComponent<Label>());
}

TEST_F(LifecycleTest, SetParentKeepsWorldOrLocalPlacement) {
    Object* a = world.Create("A");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetRotation(engine::math::Euler(0, 90, 0));
    Object* b = world.Create("B");
    b->transform().SetPosition({10, 0, 5});
    b->SetParent(a, true);
    EXPECT_NEAR(glm::distance(b->transform().position(), engine::Vec3(10, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b->transform().localPosition(), engine::Vec3(-5, 0, 0)), 0.0f, 1e-5f);
    Object* c = world.Create("C");
    c->transform().SetLocalPosition({0, 0, 1});
    c->SetParent(a, false);
    EXPECT_NEAR(glm::distance(c->transform().position(), engine::Vec3(11, 0, 0)), 0.0f, 1e-5f);
}

}  // namespace

namespace {

// Input injected through the harness reaches components in the next frame, for one frame.
TEST(Harness, InjectedKeysArriveForOneFrame) {
    struct KeyWatcher : engine::Component {
        std::vector<std::uint64_t> downFrames;
        void Update() override {
            if (engine::Input::GetKeyDown(engine::Key::Escape)) downFrames.push_back(engine::Time::frameCount);
        }
    };
    engine::testing::TestWorld world;
    auto* w = world.Create("W")->AddComponent<KeyWatcher>();
    world.Step(2);
    world.KeyDown(engine::Key::Escape);
    world.Step(3);
    EXPECT_EQ(w->downFrames, (std::vector<std::uint64_t>{3}));
}

}  // namespace
