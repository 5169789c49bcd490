/*
 * Resolves scene names, paths and indices and passes the work to the current Engine, which holds
 * the build list, the scenes and the pending loads and unloads. Loads by name go through the build
 * list, while lookups and unloads by name search the loaded scenes. A load or unload is only
 * requested here, so its effect is not yet there when the call returns.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// Skips roots already marked destroyed but still owned here, so the result can be shorter than
// rootCount().
std::vector<Object*> Scene::GetRootObjects() const {
    std::vector<Object*> out;
    for (const auto& r : roots_)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

std::function<BuildSteps(Scene&)> BuildAtOnce(std::function<void(Scene&)> builder) {
    // The co_return makes this lambda a coroutine. Its captures live in the closure, not in the
    // coroutine frame, so the returned function must outlive the build.
    return [builder = std::move(builder)](Scene& scene) -> BuildSteps {
        builder(scene);
        co_return;
    };
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_)
        callback(*this);
    else
        completed_.push_back(std::move(callback));
}

void SceneManager::SetBuildList(std::vector<SceneDef> scenes) { Engine::Current().SetBuildList(std::move(scenes)); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildList().size()); }

// The first entry that matches by path or name wins, so an earlier entry's name beats a later
// entry's path.
int SceneManager::GetBuildIndexByScenePath(std::string_view path) {
    const auto& list = Engine::Current().buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path == path || list[i].name == path) return static_cast<int>(i);
    return -1;
}

namespace {
int IndexOrWarn(std::string_view name) {
    const int index = SceneManager::GetBuildIndexByScenePath(name);
    if (index < 0)
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build list");
    return index;
}
}  // namespace

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (const int index = IndexOrWarn(name); index >= 0) LoadScene(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    Engine::Current().RequestLoad(buildIndex, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = IndexOrWarn(name);
    // Awaiting the null result is allowed: OperationDone counts a null operation as done.
    return index >= 0 ? LoadSceneAsync(index, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Engine::Current().RequestLoad(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Warning("Unloading a scene that is not loaded: " + std::string(name));
        return nullptr;
    }
    return Engine::Current().RequestUnload(*scene);
}

bool SceneManager::IsLoaded(std::string_view name) {
    // A scene on its way out is as good as gone: whoever wants it now must load it again
    // (the load is applied after the unload, in the same frame).
    Scene* s = GetSceneByName(name);
    return s && s->isLoaded() && !Engine::Current().UnloadPending(*s);
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& s : Engine::Current().scenes())
        if (s->isLoaded() && (s->name() == name || s->path() == name)) return s.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

int SceneManager::sceneCount() {
    int n = 0;
    for (const auto& s : Engine::Current().scenes())
        if (s->isLoaded()) ++n;
    return n;
}

Scene* SceneManager::GetSceneAt(int index) {
    // The short circuit counts down on loaded scenes only. With A loaded, B not and C loaded,
    // index 1 drops to 0 at A, skips B and returns C.
    for (const auto& s : Engine::Current().scenes())
        if (s->isLoaded() && index-- == 0) return s.get();
    return nullptr;
}

}  // namespace engine
