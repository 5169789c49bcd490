/*
 * Drives the game frame and owns the scenes, the order of component hooks, and destruction. Frame
 * advances the clocks, takes input, runs Start, fixed steps and updates, ticks the scheduler, then
 * applies scene changes, renders and destroys what was marked. Components enter through
 * OnComponentAdded, are awakened at once or with their batch, wait in toStart_, and move to the
 * two update lists when started. Those lists and the registry hold raw pointers, so destruction
 * must remove a component from them before freeing it.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine() : scheduler_(std::make_unique<Scheduler>()) {
    assert(!current_ && "only one Engine at a time");
    current_ = this;
    Time::Reset();
}

Engine::~Engine() {
    // Tear down scenes while the engine is still current, so OnDestroy can use it.
    while (!scenes_.empty()) UnloadNow(*scenes_.back());
    // The scheduler and systems outlive the scenes because DestroyNow calls both while unloading
    // them.
    loads_.clear();
    scheduler_.reset();
    systems_.clear();
    current_ = nullptr;
}

Engine& Engine::Current() {
    assert(current_ && "no Engine exists");
    return *current_;
}

bool Engine::Exists() { return current_ != nullptr; }

// [SECTION] the frame

void Engine::Frame(float realSeconds) {
    frameStart_ = std::chrono::steady_clock::now();
    realSeconds = std::max(0.0f, realSeconds);
    // Caps how far the game moves after a long frame. With a maximum of 0.1 and a time scale of 1,
    // a 2 second stall advances game time by 0.1 but realtimeSinceStartup by the full 2.
    const float unscaled = std::min(realSeconds, Time::maximumDeltaTime);
    const float scale = std::max(0.0f, Time::timeScale);
    const double delta = static_cast<double>(unscaled) * scale;
    gameTime_ += delta;
    Time::unscaledDeltaTime = unscaled;
    Time::deltaTime = static_cast<float>(delta);
    Time::time = static_cast<float>(gameTime_);
    Time::unscaledTime += unscaled;
    Time::realtimeSinceStartup += realSeconds;
    ++Time::frameCount;

    for (auto& s : systems_) s->PollInput();
    for (auto& s : systems_) s->DispatchInput();

    // Runs before the fixed steps so that a waiting component gets Start ahead of its first
    // FixedUpdate.
    RunStarts();

    accumulator_ += delta;
    const double step = Time::fixedDeltaTime;
    int steps = 0;
    constexpr int kMaxStepsPerFrame = 64;
    // Time left over carries to the next frame: with a step of 0.02 and 0.05 accumulated, two
    // steps run and 0.01 stays. The small tolerance keeps rounding from delaying a step that is
    // due.
    while (step > 0 && accumulator_ >= step - 1e-7 && steps < kMaxStepsPerFrame) {
        Time::inFixedTimeStep = true;
        RunFixedUpdates();
        for (auto& s : systems_) s->FixedStep(Time::fixedDeltaTime);
        Time::inFixedTimeStep = false;
        accumulator_ -= step;
        ++steps;
    }
    // At the step limit the backlog is cut to one step at most, so a slow frame does not burden
    // the following ones. If 70 steps were due, 64 run and one of the remaining 6 is kept.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min(accumulator_, step);

    // Fixed steps may have awakened or enabled components; these get Start before this frame's
    // updates.
    RunStarts();
    RunUpdates();
    scheduler_->Tick();
    ApplySceneChanges();
    for (auto& s : systems_) s->LateFrame();
    for (auto& s : systems_) s->Render();
    // Marked objects and components are freed here, after the update passes, because destruction
    // erases from the lists those passes walk by index.
    FlushDestroyed();
    if (!openRecords_.empty()) CountLoadFrame();
    ++frames_;
}

void Engine::CountLoadFrame() {
    const auto now = std::chrono::steady_clock::now();
    const double frameMs = std::chrono::duration<double, std::milli>(now - frameStart_).count();
    // A system still preparing the scene keeps every open record unfinished, so its work counts
    // toward the load's frames and time.
    const bool preparing = std::any_of(systems_.begin(), systems_.end(), [](const auto& s) { return s->PreparingScene(); });
    for (OpenRecord& open : openRecords_) {
        SceneLoadRecord& r = open.record;
        ++r.frames;
        r.seconds = std::chrono::duration<double>(now - open.start).count();
        r.longestFrameMs = std::max(r.longestFrameMs, frameMs);
        r.frameMs.push_back(frameMs);
        // The frame after the build is the first the new scene runs in full: Start calls.
        r.finished = open.built && frames_ > open.builtInFrame && !preparing;
    }
    for (OpenRecord& open : openRecords_) {
        if (!open.record.finished) continue;
        // At the limit the oldest record is dropped to make room for the new one.
        if (loadRecords_.size() == kMaxLoadRecords) loadRecords_.erase(loadRecords_.begin());
        loadRecords_.push_back(std::move(open.record));
    }
    std::erase_if(openRecords_, [](const OpenRecord& o) { return o.record.finished; });
}

// The components that wait in toStart_ (disabled, or on an inactive object, such as the
// colliders of the tracks not in play) can only become ready through EnableComponent, so a
// pass runs only after an awakening or an enabling since the last one.
void Engine::RunStarts() {
    if (!startsMayRun_) return;
    // Cleared before the pass, so a Start hook that awakens or enables something sets it again and
    // the next call does not return early.
    startsMayRun_ = false;
    // The count is fixed up front: components that a Start hook adds to the list wait for the next
    // pass.
    const std::size_t count = toStart_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = toStart_[i];
        if (!c) continue;
        if (c->destroyed_ || c->started_ || c->owner_->destroyed_) {
            // Entries are nulled during the pass and swept afterwards, so the indexes stay valid
            // while hooks append to the list.
            toStart_[i] = nullptr;
            continue;
        }
        if (!c->enabled_ || !c->owner_->activeInHierarchy()) continue;  // waits until enabled
        c->started_ = true;
        toStart_[i] = nullptr;
        // Joins both lists whatever its class overrides; the default hooks set the flags that
        // later remove it.
        updaters_.push_back(c);
        fixedUpdaters_.push_back(c);
        updatersSorted_ = false;
        guard::Run(c, "Start", [c] { c->Start(); });
    }
    std::erase(toStart_, nullptr);
}

// Both passes go through the started components that may have the hook, in creation order;
// one whose class turns out to have none leaves the list after the pass. (A scene's waiting
// components, such as the colliders of the tracks not in play, cost these passes nothing.)
void Engine::SortUpdaters() {
    if (updatersSorted_) return;
    // A component created early but enabled late is appended at the end, and sorting by order_
    // moves it back ahead of those created after it.
    auto byCreation = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    std::sort(updaters_.begin(), updaters_.end(), byCreation);
    std::sort(fixedUpdaters_.begin(), fixedUpdaters_.end(), byCreation);
    updatersSorted_ = true;
}

void Engine::RunFixedUpdates() {
    SortUpdaters();
    bool noHook = false;
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = fixedUpdaters_[i];
        // A marked component stays in the list until it is destroyed, and a disabled one stays for
        // when it is enabled again, so the state is tested on each pass.
        if (c->started_ && !c->destroyed_ && c->enabled_ && !c->owner_->destroyed_ && c->owner_->activeInHierarchy()) {
            guard::Run(c, "FixedUpdate", [c] { c->FixedUpdate(); });
            noHook = noHook || c->noFixedUpdate_;
        }
    }
    if (noHook) std::erase_if(fixedUpdaters_, [](const Component* c) { return c->noFixedUpdate_; });
}

void Engine::RunUpdates() {
    SortUpdaters();
    bool noHook = false;
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && !c->destroyed_ && c->enabled_ && !c->owner_->destroyed_ && c->owner_->activeInHierarchy()) {
            guard::Run(c, "Update", [c] { c->Update(); });
            noHook = noHook || c->noUpdate_;
        }
    }
    // Each list has its own flag because a class may override just one of the two hooks; losing
    // its place here leaves its fixed updates alone.
    if (noHook) std::erase_if(updaters_, [](const Component* c) { return c->noUpdate_; });
}

// [SECTION] component lifecycle

void Engine::OnComponentAdded(Component& c) {
    c.order_ = nextOrder_++;
    registry_.push_back(&c);
    if (batchTarget_) {
        c.pendingAwake_ = true;
        batchTarget_->push_back(&c);
    } else if (c.owner_->activeInHierarchy()) {
        AwakeComponent(c);
    }
}

void Engine::AwakeComponent(Component& c) {
    if (c.awakened_ || c.destroyed_) return;
    // Set before the hook, so an activity change made inside Awake cannot run Awake a second time.
    c.awakened_ = true;
    guard::Run(&c, "Awake", [&c] { c.Awake(); });
    // Awake may have marked its own component for destruction, in which case it gets neither
    // OnEnable nor Start.
    if (c.destroyed_) return;
    if (c.enabled_ && c.owner_->activeInHierarchy()) EnableComponent(c);
    // Queued even when disabled; RunStarts leaves it in the list until it is enabled and active.
    toStart_.push_back(&c);
    startsMayRun_ = true;
}

void Engine::EnableComponent(Component& c) {
    if (c.enableCalled_) return;
    // Pairs the hooks: OnEnable cannot repeat without an OnDisable between. As it is set before
    // the hook, a component that disables itself inside OnEnable still gets its OnDisable.
    c.enableCalled_ = true;
    startsMayRun_ = true;
    guard::Run(&c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    guard::Run(&c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::OnHierarchyActivityChanged(Object& root, bool wasActive) {
    const bool nowActive = !wasActive;
    // The root is the object whose activity changed, so its own flag is not tested. A child that
    // is itself inactive was inactive in the hierarchy before and after, so the walk stops there.
    std::function<void(Object&, bool)> visit = [&](Object& o, bool isRoot) {
        if (!isRoot && !o.activeSelf_) return;  // its subtree did not change
        // Components may be added by the callbacks; walk by index.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // A component waiting in a batch is left to AwakeAll, which tests its object's
            // activity at that time.
            if (c.destroyed_ || c.pendingAwake_) continue;
            if (nowActive) {
                if (!c.awakened_)
                    AwakeComponent(c);
                else if (c.enabled_)
                    EnableComponent(c);
            } else {
                DisableComponent(c);
                // Unlike destruction, deactivation does not ask the scheduler to cancel the
                // component's delayed calls.
                scheduler_->StopAll(c);
            }
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) visit(*o.children_[i], false);
    };
    visit(root, true);
}

void Engine::BeginAwakeBatch() {
    // Batches nest by depth. Inside a scene build the target is already the load's batch, so it is
    // kept and the components wait for FinishBuild.
    if (batchDepth_++ == 0 && !batchTarget_) batchTarget_ = &ownBatch_;
}

void Engine::EndAwakeBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ == 0 && batchTarget_ == &ownBatch_) {
        // Cleared before awakening, so components added by an Awake hook are awakened directly
        // instead of joining a batch that has ended.
        batchTarget_ = nullptr;
        AwakeAll(std::exchange(ownBatch_, {}));
    }
}

void Engine::AwakeAll(std::vector<Component*> components) {
    // Components destroyed while waiting are no longer in the registry.
    std::unordered_set<Component*> live(registry_.begin(), registry_.end());
    // The flags are cleared for the whole batch before the first Awake. An Awake that activates
    // another object of the batch can then awaken its components at once, and the awakened_ test
    // keeps the second loop from repeating them.
    for (Component* c : components) {
        if (!live.count(c)) continue;
        c->pendingAwake_ = false;
    }
    for (Component* c : components) {
        if (!live.count(c) || c->destroyed_) continue;
        if (c->owner_->activeInHierarchy()) AwakeComponent(*c);
    }
}

// [SECTION] destruction

void Engine::MarkForDestroy(Object& o) {
    if (o.destroyed_) return;
    std::function<void(Object&)> mark = [&](Object& x) {
        // The whole subtree is flagged but just its root is queued, as DestroyNow collects the
        // descendants itself. Components need no flag of their own here, because IsDestroyed also
        // asks the owner.
        x.destroyed_ = true;
        for (auto& c : x.children_) mark(*c);
    };
    mark(o);
    destroyObjects_.emplace_back(&o);
}

void Engine::MarkForDestroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    destroyComponents_.emplace_back(&c);
}

// Destroys a subtree in phases: OnDisable for all of it, then the systems' notice, then OnDestroy,
// and the memory last. A hook can therefore still reach the other objects of the subtree.
void Engine::DestroyNow(Object& o) {
    std::vector<Object*> subtree;
    std::function<void(Object&)> collect = [&](Object& x) {
        subtree.push_back(&x);
        for (auto& c : x.children_) collect(*c);
    };
    collect(o);
    for (Object* x : subtree) x->destroyed_ = true;

    for (Object* x : subtree)
        for (std::size_t i = 0; i < x->components_.size(); ++i) DisableComponent(*x->components_[i]);
    for (Object* x : subtree)
        for (auto& s : systems_) s->OnObjectDestroyed(*x);
    for (Object* x : subtree) {
        for (std::size_t i = 0; i < x->components_.size(); ++i) {
            Component& c = *x->components_[i];
            c.destroyed_ = true;
            if (c.awakened_) {
                // Cleared before the hook so that OnDestroy runs once.
                c.awakened_ = false;
                guard::Run(&c, "OnDestroy", [&c] { c.OnDestroy(); });
            }
            scheduler_->StopAll(c);
            scheduler_->CancelInvoke(c, {});
        }
    }

    // From here no hooks run until the objects are freed: lifetimes end first, then the raw
    // pointers leave every list.
    std::unordered_set<const Component*> dead;
    for (Object* x : subtree)
        for (auto& c : x->components_) {
            dead.insert(c.get());
            c->lifetime_.End();
        }
    for (Object* x : subtree) x->lifetime_.End();
    auto isDead = [&](Component* c) { return dead.count(c) > 0; };
    std::erase_if(registry_, isDead);
    std::erase_if(updaters_, isDead);
    std::erase_if(fixedUpdaters_, isDead);
    std::erase_if(toStart_, isDead);
    std::erase_if(ownBatch_, isDead);
    // A scene built over several frames keeps raw pointers in its load's batch, and its objects
    // may be destroyed before the build ends.
    for (auto& load : loads_) std::erase_if(load->batch, isDead);

    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != list.end()) {
        // Moved out before the erase, so the object's destructor runs when the list is already
        // consistent.
        std::unique_ptr<Object> doomed = std::move(*it);
        list.erase(it);
    }
}

// Follows the same order as DestroyNow for a single component: hooks, scheduler, lifetime, raw
// lists, then the owning pointer.
void Engine::DestroyComponentNow(Component& c) {
    DisableComponent(c);
    if (c.awakened_) {
        c.awakened_ = false;
        guard::Run(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    scheduler_->StopAll(c);
    scheduler_->CancelInvoke(c, {});
    c.lifetime_.End();
    Component* raw = &c;
    std::erase(registry_, raw);
    std::erase(updaters_, raw);
    std::erase(fixedUpdaters_, raw);
    std::erase(toStart_, raw);
    std::erase(ownBatch_, raw);
    for (auto& load : loads_) std::erase(load->batch, raw);
    auto& comps = c.owner_->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == raw; });
    if (it != comps.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        comps.erase(it);
    }
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each list is taken out before the walk, so marks made by hooks go to a fresh list for
        // the next round. A reference can be empty by now, for instance when a marked child went
        // with its parent.
        auto objects = std::exchange(destroyObjects_, {});
        for (auto& ref : objects)
            if (Object* o = ref.Get()) DestroyNow(*o);
        auto components = std::exchange(destroyComponents_, {});
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
}

void Engine::CompactRegistry() {}

// [SECTION] scenes

void Engine::SetBuildList(std::vector<SceneDef> scenes) { buildList_ = std::move(scenes); }

Scene& Engine::MakeScene(const std::string& name, const std::string& path, int buildIndex) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, path, buildIndex)));
    // The scenes are held by pointer, so this reference stays valid when the list grows.
    return *scenes_.back();
}

Scene& Engine::CreateEmptyScene(std::string_view name) {
    Scene& scene = MakeScene(std::string(name), std::string(name), -1);
    scene.loaded_ = true;
    if (!activeScene_) activeScene_ = &scene;
    return scene;
}

// Only queues the load, even when it is not asynchronous; ApplySceneChanges carries it out. An
// index outside the build list returns null, which callers must check.
std::shared_ptr<AsyncOperation> Engine::RequestLoad(int buildIndex, LoadSceneMode mode, bool async) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto load = std::make_unique<PendingLoad>();
    load->buildIndex = buildIndex;
    load->mode = mode;
    load->async = async;
    load->op = std::make_shared<AsyncOperation>();
    auto op = load->op;
    loads_.push_back(std::move(load));
    return op;
}

std::shared_ptr<AsyncOperation> Engine::RequestUnload(Scene& scene) {
    auto op = std::make_shared<AsyncOperation>();
    unloads_.push_back({&scene, op});
    return op;
}

Scene& Engine::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    assert(buildIndex >= 0 && buildIndex < static_cast<int>(buildList_.size()));
    // This load is local and is not put in loads_, so it finishes within the call and
    // ApplySceneChanges does not see it.
    PendingLoad load;
    load.buildIndex = buildIndex;
    load.mode = mode;
    load.async = false;
    load.op = std::make_shared<AsyncOperation>();
    StepLoad(load, true);
    return *load.scene;
}

void Engine::StepLoad(PendingLoad& load, bool allAtOnce) {
    const SceneDef& def = buildList_[static_cast<std::size_t>(load.buildIndex)];
    // Components made by the builder must collect in this load's batch. The previous target is
    // restored afterwards because a load may run inside another batch.
    std::vector<Component*>* saved = batchTarget_;
    batchTarget_ = &load.batch;
    Scene* savedBuilding = buildingScene_;
    if (!load.scene) {
        load.scene = &MakeScene(def.name, def.path, load.buildIndex);
        buildingScene_ = load.scene;
        // A BuildSteps coroutine starts suspended, so its body first runs in the stepping below. A
        // scene without a builder gets an empty one, which counts as done.
        load.steps = def.build ? def.build(*load.scene) : BuildSteps();
    }
    buildingScene_ = load.scene;
    if (allAtOnce) {
        load.steps.RunToEnd();
    } else {
        // At least one step; more while the frame's budget lasts.
        const auto start = std::chrono::steady_clock::now();
        while (load.steps.Step() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < asyncLoadBudget_) {
        }
    }
    buildingScene_ = savedBuilding;
    batchTarget_ = saved;
    // While building, progress is scaled to stop at 0.9, so a yielded 0.5 shows as 0.45;
    // FinishBuild sets it to 1.
    if (load.steps.done())
        FinishBuild(load);
    else
        load.op->progress_ = std::min(0.9f, 0.9f * load.steps.progress());
}

void Engine::FinishBuild(PendingLoad& load) {
    Scene& scene = *load.scene;
    if (load.mode == LoadSceneMode::Single) {
        // Collected first because UnloadNow erases from scenes_. The old scenes are gone before
        // the new one awakens, so their OnDestroy hooks come before its Awake hooks.
        std::vector<Scene*> others;
        for (auto& s : scenes_)
            if (s.get() != &scene) others.push_back(s.get());
        for (Scene* s : others) UnloadNow(*s);
    }
    scene.loaded_ = true;
    if (load.mode == LoadSceneMode::Single || !activeScene_) activeScene_ = &scene;
    AwakeAll(std::exchange(load.batch, {}));
    for (OpenRecord& open : openRecords_)
        if (open.id == load.record) {
            open.built = true;
            // A build finished in frame 10 can close its record in frame 11 at the earliest.
            open.builtInFrame = frames_;
        }
    load.op->progress_ = 1.0f;
    if (load.async)
        for (auto& s : systems_) s->AsyncLoadBuilt(scene);
    SceneManager::sceneLoaded.Raise(scene);
    load.op->done_ = true;
    // Taken out before the calls, so each callback runs once and one registered meanwhile cannot
    // disturb the loop.
    auto callbacks = std::exchange(load.op->completed_, {});
    for (auto& cb : callbacks) cb(*load.op);
}

bool Engine::UnloadPending(const Scene& scene) const {
    return std::any_of(unloads_.begin(), unloads_.end(), [&](const PendingUnload& u) { return u.scene == &scene; });
}

void Engine::UnloadNow(Scene& scene) {
    // Stops a second unload of the same scene from a sceneUnloading handler or an OnDestroy hook.
    if (scene.unloading_) return;
    scene.unloading_ = true;
    if (scene.loaded_) SceneManager::sceneUnloading.Raise(scene);
    scene.loaded_ = false;
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
    if (activeScene_ == &scene) activeScene_ = nullptr;
    std::erase_if(unloads_, [&](const PendingUnload& u) { return u.scene == &scene; });
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it != scenes_.end()) {
        std::unique_ptr<Scene> doomed = std::move(*it);
        scenes_.erase(it);
    }
    // When the active scene was the one unloaded, the first loaded scene in the list takes over;
    // with none loaded it stays null.
    if (!activeScene_)
        for (auto& s : scenes_)
            if (s->loaded_) {
                activeScene_ = s.get();
                break;
            }
}

void Engine::ApplySceneChanges() {
    auto unloads = std::exchange(unloads_, {});
    for (auto& u : unloads) {
        // Compares addresses without touching the scene, which may already be gone. Of two
        // requests for one scene, the first unloads it and the second just completes its
        // operation.
        const bool known = std::any_of(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == u.scene; });
        if (known) UnloadNow(*u.scene);
        u.op->progress_ = 1.0f;
        u.op->done_ = true;
        auto callbacks = std::exchange(u.op->completed_, {});
        for (auto& cb : callbacks) cb(*u.op);
    }
    // Loads requested from here on (by Awake of a new scene) wait for the next frame.
    const std::size_t count = loads_.size();
    for (std::size_t i = 0; i < count && i < loads_.size(); ++i) {
        // Loads are held by pointer, so this reference survives hooks that queue more loads.
        PendingLoad& load = *loads_[i];
        if (!load.scene) {
            OpenRecord open;
            // The id links the load to its record, whose place in openRecords_ shifts as others
            // finish.
            open.id = load.record = nextRecordId_++;
            open.record.scene = buildList_[static_cast<std::size_t>(load.buildIndex)].name;
            open.record.startedAt = Time::realtimeSinceStartup;
            open.start = frameStart_;
            openRecords_.push_back(std::move(open));
        }
        StepLoad(load, !load.async);
    }
    // Finished loads are removed after the loop, so the indexes hold while it runs; unfinished
    // ones continue next frame.
    std::erase_if(loads_, [](const auto& l) { return l->op->isDone(); });
}

}  // namespace engine
