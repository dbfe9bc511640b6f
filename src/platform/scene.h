#pragma once
// Scenes built by code. Each scene name maps to a builder function registered at start-up; loading runs
// the builder on a later frame and then reports the operation done, as unloading destroys the objects on a
// later frame. Scenes can be loaded alone (replacing all others) or additively; one is the active scene,
// where new objects go. Objects marked to survive scene changes move to the "DontDestroyOnLoad" scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"

namespace platform {

class Scene {
  public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    const std::string name;
    bool isLoaded = false;

    /// Creates an object in this scene (under `parent` when given).
    GameObject* CreateObject(const std::string& objectName, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }
    /// First object of this scene with `objectName` (any depth), or null.
    GameObject* Find(const std::string& objectName) const;

  private:
    friend class SceneManager;
    friend class Engine;
    friend class GameObject;
    std::vector<std::unique_ptr<GameObject>> objects;
};

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous load or unload; poll `isDone` once per frame.
struct AsyncOperation {
    bool isDone = false;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    static constexpr const char* DONT_DESTROY_ON_LOAD = "DontDestroyOnLoad";

    /// Registers the builder of `name` (process-wide; later registrations replace earlier ones).
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    /// Starts loading `name`; null (and an error) when no builder is registered.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    /// Starts unloading `name`; null when it is not loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    bool IsLoaded(const std::string& name) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetActiveScene() const { return activeScene; }
    /// Makes a loaded scene the active one; false when it is not loaded.
    bool SetActiveScene(Scene* scene);
    /// Moves a root object (with its children) to the scene that is never unloaded.
    void DontDestroyOnLoad(GameObject* obj);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }

    /// Engine side: runs the builders and unloads requested on earlier frames.
    void ProcessOperations();
    /// Engine side: destroys every scene (engine shutdown).
    void UnloadAll();
    /// The scene whose builder is running, if any.
    Scene* BuildingScene() const { return building; }

  private:
    struct Pending {
        std::string name;
        bool load;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };
    void Unload(Scene* scene);
    Scene* EnsureDontDestroyScene();

    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<Pending> pending;
    Scene* activeScene = nullptr;
    Scene* building = nullptr;
};

}  // namespace platform
