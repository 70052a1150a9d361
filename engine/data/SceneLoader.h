#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/BuildList.h"
#include "engine/data/LoadError.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

/// One asynchronous scene load, shared between the loader and whoever waits for it.
class SceneLoadOperation {
public:
    int BuildIndex() const { return buildIndex_; }
    /// 0 when requested, rising over the frames of the load, 1 once done.
    float Progress() const { return progress_; }
    /// True once the load has ended: the new scene is in place, or it failed.
    bool IsDone() const { return done_; }
    /// True when the load ended without replacing the scene (see Errors).
    bool Failed() const { return !errors_.empty(); }
    const std::vector<LoadError>& Errors() const { return errors_; }

private:
    friend class SceneLoader;
    enum class Stage { Read, Check, Activate };

    int buildIndex_ = -1;
    float progress_ = 0.0f;
    bool done_ = false;
    Stage stage_ = Stage::Read;
    std::string text_;
    std::shared_ptr<const SceneAsset> scene_;
    std::vector<LoadError> errors_;
};

/// The game's data: its build list and its template library.
struct GameData {
    BuildList buildList;
    std::shared_ptr<const TemplateLibrary> templates;

    /// Reads <folder>/build_list.json and the template folder it names. Faults go to
    /// `errors`; what is valid still loads (a bad template is left out, say).
    static GameData Load(const std::string& folder, const ComponentRegistry& registry, std::vector<LoadError>& errors);
};

/// Loads scenes by build index, replacing the current scene: every root not kept across
/// loads is destroyed, then the new scene is built in one step. An asynchronous load
/// spreads its work over frames at the start of each frame: reading the file, checking it,
/// then replacing the scene (three frames after the request). A load that fails leaves the
/// current scene as it is and logs why. Loads requested while one runs wait their turn.
/// Add it to the world with World::AddSystem.
class SceneLoader final : public WorldSystem {
public:
    SceneLoader(GameData data, const ComponentRegistry& registry = ComponentRegistry::Global());

    /// Starts loading the scene at `buildIndex`. The operation stays valid as long as it
    /// is held; an unknown index fails at once (IsDone and Failed).
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(int buildIndex);
    /// Loads at once, inside this call (start-up, tests). False, with the reason logged and
    /// the current scene kept, when the scene cannot be loaded. Not to be called from a
    /// component that the unload destroys.
    bool LoadScene(World& world, int buildIndex);

    /// Build index of the scene loaded last; -1 before the first load.
    int ActiveSceneBuildIndex() const { return activeIndex_; }
    /// Name of the scene loaded last; empty before the first load.
    const std::string& ActiveSceneName() const { return activeName_; }
    int SceneCount() const { return static_cast<int>(data_.buildList.scenes.size()); }
    const std::shared_ptr<const TemplateLibrary>& Templates() const { return data_.templates; }

    void OnFrameStart(World& world) override;

private:
    void Fail(SceneLoadOperation& operation, std::vector<LoadError> errors);
    void Replace(World& world, const SceneAsset& scene, int buildIndex);

    GameData data_;
    const ComponentRegistry& registry_;
    std::deque<std::shared_ptr<SceneLoadOperation>> queue_;
    int activeIndex_ = -1;
    std::string activeName_;
};

}  // namespace engine
