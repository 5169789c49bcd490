#pragma once
// Engine: owns the loaded scenes, runs the frame loop, and hosts the platform systems
// (input, physics, renderer, ...) that plug into it.
//
// One frame, Frame(realSeconds):
//   1. time:   unscaled delta = real delta clamped to Time::maximumDeltaTime;
//              delta = unscaled * timeScale; Time::time += delta
//   2. input:  systems' PollInput, then DispatchInput (pointer events of the interface)
//   3. Start for components that have not started
//   4. physics: while the accumulator holds a fixed step: FixedUpdate on every component,
//              then systems' FixedStep (the physics step, then its trigger and collision
//              callbacks)
//   5. Start for components created during the physics callbacks
//   6. Update on every enabled component of an active object, in creation order
//   7. due delayed calls (Invoke), then routines
//   8. scene loads and unloads
//   9. systems' Render
//  10. destruction of everything marked with Destroy (OnDisable, OnDestroy, free)
// An object marked with Destroy gets no further callbacks but OnDisable and OnDestroy, and
// its delayed calls and routines are dropped.
// Components created during a frame are awakened at once (outside a scene build), start
// at the next step 3 or 5, and get their first Update in the next pass of step 6 that
// follows their Start.
//
// There is one current Engine at a time (tests make a fresh one each).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

/// A platform system hooked into the frame. Every hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    virtual void DispatchInput() {}
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void LateFrame() {}  // after scene loads, before rendering
    virtual void Render() {}
    /// Called before an object's components are destroyed.
    virtual void OnObjectDestroyed(Object& /*object*/) {}
    /// A scene loaded behind a loading screen has just been built and awakened.
    virtual void AsyncLoadBuilt(Scene& /*scene*/) {}
    /// Still getting ready to show the scene loaded last (the renderer preparing what it is
    /// about to draw for the first time): that load's record stays open meanwhile.
    virtual bool PreparingScene() const { return false; }
};

class Scheduler;

/// How one requested scene load went, for the state dump and the figures: from the frame
/// its build began to the first frame the new scene ran in full (its Start calls), drawing
/// included, or, when a system was still preparing it then, to the frame it was ready.
struct SceneLoadRecord {
    std::string scene;
    double startedAt = 0;      // Time::realtimeSinceStartup of the frame the build began in
    int frames = 0;            // frames from that one to the new scene's first full frame
    double seconds = 0;        // real time those frames took, from start to end
    double longestFrameMs = 0; // the dearest of them
    std::vector<double> frameMs;  // each of those frames, in order
    bool finished = false;     // the new scene's first full frame has run (and was shown)
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that is running. Only valid while one exists.
    static Engine& Current();
    static bool Exists();

    /// Runs one frame that took `realSeconds` of real time.
    void Frame(float realSeconds);
    std::uint64_t frames() const { return frames_; }
    /// Scaled game time as a double (Time::time is its float view).
    double gameTime() const { return gameTime_; }

    /// Adds a system; systems run in the order added. The engine owns it.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systemsByType_[std::type_index(typeid(T))] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Registers an existing system under type T (for systems reached through an interface).
    template <class T>
    void RegisterSystemAs(T* system) {
        systemsByType_[std::type_index(typeid(T))] = system;
    }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Scheduler& scheduler() { return *scheduler_; }

    // [SECTION] scenes (SceneManager forwards here)
    void SetBuildList(std::vector<SceneDef> scenes);
    const std::vector<SceneDef>& buildList() const { return buildList_; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// Whether an unload of `scene` was asked for and has not been applied yet.
    bool UnloadPending(const Scene& scene) const;
    Scene* activeScene() const { return activeScene_; }
    /// Loads a scene right now (no waiting for the load point). For tests and start-up.
    Scene& LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// An empty scene, loaded at once (tests, and the program without content).
    Scene& CreateEmptyScene(std::string_view name);
    std::shared_ptr<AsyncOperation> RequestLoad(int buildIndex, LoadSceneMode mode, bool async);
    /// Real time an asynchronous load may spend building in one frame: its builder runs step
    /// after step until this is spent (at least one step a frame). 0: one step a frame.
    void SetAsyncLoadBudget(double seconds) { asyncLoadBudget_ = seconds; }
    double asyncLoadBudget() const { return asyncLoadBudget_; }
    /// The scene loads requested in this run (LoadScene, LoadSceneAsync), oldest first (the
    /// last kMaxLoadRecords of them).
    const std::vector<SceneLoadRecord>& loadRecords() const { return loadRecords_; }
    static constexpr std::size_t kMaxLoadRecords = 16;
    std::shared_ptr<AsyncOperation> RequestUnload(Scene& scene);
    /// The scene that new root objects go to.
    Scene* creationScene() const { return buildingScene_ ? buildingScene_ : activeScene_; }

    // [SECTION] awake batches: components added inside a batch are awakened together when
    // the outermost batch ends (scene builds and clones use this).
    void BeginAwakeBatch();
    void EndAwakeBatch();

private:
    friend class Object;
    friend class Component;

    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        bool async;
        std::shared_ptr<AsyncOperation> op;
        Scene* scene = nullptr;  // set when the build has begun
        BuildSteps steps;
        std::vector<Component*> batch;  // components of the scene, awakened when it is done
        std::uint64_t record = 0;       // its entry in openRecords_
    };
    struct PendingUnload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
    };

    // lifecycle plumbing used by Object and Component
    void OnComponentAdded(Component& c);
    void AwakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void OnHierarchyActivityChanged(Object& root, bool wasActive);
    void MarkForDestroy(Object& o);
    void MarkForDestroy(Component& c);
    void DestroyNow(Object& o);
    void DestroyComponentNow(Component& c);
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void ApplySceneChanges();
    void StepLoad(PendingLoad& load, bool allAtOnce);
    void FinishBuild(PendingLoad& load);
    void AwakeAll(std::vector<Component*> components);
    void UnloadNow(Scene& scene);
    void FlushDestroyed();
    void CompactRegistry();
    Scene& MakeScene(const std::string& name, const std::string& path, int buildIndex);

    static Engine* current_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    std::unique_ptr<Scheduler> scheduler_;

    std::vector<SceneDef> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    std::vector<std::unique_ptr<PendingLoad>> loads_;
    std::vector<PendingUnload> unloads_;

    std::vector<Component*> registry_;  // every live component, in creation order
    std::uint64_t nextOrder_ = 0;       // creation order of the next component
    // The started components not yet known to lack an Update / a FixedUpdate, sorted by
    // creation order before each pass.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    bool updatersSorted_ = true;
    void SortUpdaters();
    bool registryDirty_ = false;
    std::vector<Component*> toStart_;
    bool startsMayRun_ = false;  // something was awakened or enabled since the last start pass
    std::vector<Component*>* batchTarget_ = nullptr;  // where new components wait for Awake
    std::vector<Component*> ownBatch_;
    int batchDepth_ = 0;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;

    double asyncLoadBudget_ = 0;
    std::vector<SceneLoadRecord> loadRecords_;
    // Loads whose frames are still being counted.
    struct OpenRecord {
        std::uint64_t id = 0;
        SceneLoadRecord record;
        std::chrono::steady_clock::time_point start;
        bool built = false;
        std::uint64_t builtInFrame = 0;
    };
    std::vector<OpenRecord> openRecords_;
    std::uint64_t nextRecordId_ = 1;
    std::chrono::steady_clock::time_point frameStart_;
    void CountLoadFrame();

    double accumulator_ = 0;
    double gameTime_ = 0;
    std::uint64_t frames_ = 0;
    bool quitRequested_ = false;
};

}  // namespace engine
