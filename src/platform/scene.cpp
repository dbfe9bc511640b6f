/*
 * Queues requests to load and unload scenes, then carries them out in order when ProcessOperations
 * is called. Each accepted request hands back an AsyncOperation shared with its queue entry, and
 * its flag is set once the builder has returned or the scene is gone. The manager owns the scenes
 * and a scene owns its objects, so Unload ends the life of raw pointers to the scene and to what
 * is still in it. DontDestroyOnLoad moves objects to a scene that single loads leave alone;
 * UnloadAll destroys that one too.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {
namespace {
std::map<std::string, SceneManager::Builder>& Registry() {
    // Constructed on the first call, so Register also works from static initialisers in other
    // source files.
    static std::map<std::string, SceneManager::Builder> builders;
    return builders;
}
}  // namespace

GameObject* Scene::CreateObject(const std::string& objectName, Transform* parent) {
    objects.push_back(std::make_unique<GameObject>(this, objectName));
    GameObject* obj = objects.back().get();
    if (parent) obj->transform.SetParent(parent);
    return obj;
}

GameObject* Scene::Find(const std::string& objectName) const {
    for (auto& o : objects)
        if (o->name == objectName && !o->IsDestroyed()) return o.get();
    return nullptr;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    Registry()[name] = std::move(builder);
}
bool SceneManager::IsRegistered(const std::string& name) {
    return Registry().count(name) > 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        log::Error("Scene '{}' has no builder", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pending.push_back({name, true, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    // A load that is still queued does not count as loaded, so it cannot be cancelled this way.
    if (!IsLoaded(name) || name == DONT_DESTROY_ON_LOAD) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    pending.push_back({name, false, LoadSceneMode::Additive, op});
    return op;
}

bool SceneManager::IsLoaded(const std::string& name) const {
    auto* s = GetSceneByName(name);
    return s && s->isLoaded;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded) return false;
    activeScene = scene;
    return true;
}

Scene* SceneManager::EnsureDontDestroyScene() {
    if (auto* s = GetSceneByName(DONT_DESTROY_ON_LOAD)) return s;
    scenes.push_back(std::make_unique<Scene>(DONT_DESTROY_ON_LOAD));
    scenes.back()->isLoaded = true;
    return scenes.back().get();
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    Scene* keep = EnsureDontDestroyScene();
    if (!obj || obj->scene() == keep) return;
    if (obj->transform.parent()) {
        log::Warning("DontDestroyOnLoad applies to root objects only ('{}')", obj->name);
        return;
    }
    // The subtree is gathered first, parents before children, and then moved; only ownership
    // changes hands, so the objects keep their addresses.
    std::vector<GameObject*> moving;
    auto collect = [&](auto&& self, GameObject* o) -> void {
        moving.push_back(o);
        for (auto* c : o->transform.children()) self(self, c->gameObject());
    };
    collect(collect, obj);
    Scene* from = obj->scene();
    for (auto* o : moving) {
        auto it =
            std::find_if(from->objects.begin(), from->objects.end(), [&](auto& p) { return p.get() == o; });
        if (it == from->objects.end()) continue;
        keep->objects.push_back(std::move(*it));
        from->objects.erase(it);
        o->owningScene = keep;
    }
}

void SceneManager::Unload(Scene* scene) {
    Engine& e = Engine::Current();
    // Roots first, so the disable hooks see a whole hierarchy going away.
    std::vector<GameObject*> roots;
    for (auto& o : scene->objects)
        if (!o->transform.parent()) roots.push_back(o.get());
    for (auto* r : roots) e.Teardown(r);
    scene->objects.clear();
    scene->isLoaded = false;
    if (activeScene == scene) activeScene = nullptr;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it != scenes.end()) scenes.erase(it);
    if (!activeScene) {
        // There is no early exit, so the most recently added of the remaining scenes becomes
        // active, or none if just the kept scene is left.
        for (auto& s : scenes)
            if (s->name != DONT_DESTROY_ON_LOAD) activeScene = s.get();
    }
}

void SceneManager::ProcessOperations() {
    if (pending.empty()) return;
    // Taking the whole queue first means that requests made by a builder wait for the next call
    // instead of growing the list being walked.
    auto work = std::move(pending);
    pending.clear();
    for (auto& p : work) {
        if (!p.load) {
            if (auto* s = GetSceneByName(p.name)) Unload(s);
            p.op->isDone = true;
            continue;
        }
        if (p.mode == LoadSceneMode::Single) {
            // Unload erases from `scenes`, so the pointers are copied out before the first one is
            // unloaded.
            std::vector<Scene*> others;
            for (auto& s : scenes)
                if (s->name != DONT_DESTROY_ON_LOAD) others.push_back(s.get());
            for (auto* s : others) Unload(s);
        }
        EnsureDontDestroyScene();
        scenes.push_back(std::make_unique<Scene>(p.name));
        Scene* scene = scenes.back().get();
        // Set before the builder runs, so the builder already finds its scene loaded and, in a
        // single load, active.
        scene->isLoaded = true;
        if (p.mode == LoadSceneMode::Single || !activeScene) activeScene = scene;
        building = scene;
        Registry()[p.name](*scene);
        building = nullptr;
        p.op->isDone = true;
    }
}

void SceneManager::UnloadAll() {
    while (!scenes.empty()) Unload(scenes.back().get());
    pending.clear();
}

}  // namespace platform
