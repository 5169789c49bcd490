#pragma once
// Scenes and the scene manager.
//
// A Scene owns its root objects. Scenes are made by code: the build list names each scene
// (name, path, build index) and gives its builder, which creates the objects and sets
// their fields. Components created while a scene is built are awakened together once the
// builder is done, so Awake sees a fully wired scene.
//
// Loads are applied at one point of the frame (after routines, before rendering):
//  - LoadScene(..., Single) destroys every loaded scene (OnDestroy runs), then builds the
//    new one, which becomes the active scene;
//  - LoadScene(..., Additive) builds the new scene beside the others;
//  - LoadSceneAsync builds over several frames when the builder yields progress; its
//    AsyncOperation reports progress in [0, 1], reaches 1 before it is done, then runs its
//    completion callbacks and wakes routines awaiting it;
//  - UnloadSceneAsync destroys one scene's objects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_steps.h"
#include "engine/core/event.h"

namespace engine {

class Object;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    /// True once built and until unloaded.
    bool isLoaded() const { return loaded_; }
    std::vector<Object*> GetRootObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

    ~Scene();

private:
    friend class Engine;
    friend class Object;
    Scene(std::string name, std::string path, int buildIndex);

    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

/// One entry of the build list. `build` creates the scene's content; it may yield its
/// progress (co_yield 0.5f) to spread an asynchronous load over frames.
struct SceneDef {
    std::string name;
    std::string path;  // e.g. "Scenes/TicketMainMenu"
    std::function<BuildSteps(Scene&)> build;
};

/// Wraps a plain builder function as a one-step build.
std::function<BuildSteps(Scene&)> BuildAtOnce(std::function<void(Scene&)> builder);

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// Called once when done (at once if it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class Engine;
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
public:
    static void SetBuildList(std::vector<SceneDef> scenes);
    static int sceneCountInBuildSettings();
    /// Build index of the scene with this path (or name), -1 when none.
    static int GetBuildIndexByScenePath(std::string_view path);

    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    /// Loaded and not about to be unloaded by a request still pending.
    static bool IsLoaded(std::string_view name);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetActiveScene();
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    /// Raised after a scene is built and awakened, and before one is destroyed.
    static inline Event<Scene&> sceneLoaded;
    static inline Event<Scene&> sceneUnloading;
};

}  // namespace engine
