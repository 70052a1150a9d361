/*
 * Loads the game's data and swaps scenes in a world, either at once or over several frames.
 * LoadSceneAsync queues an operation, and each OnFrameStart moves the front one on by a single
 * stage: read, check, activate. Both ways of loading reach Replace only with a fully checked
 * scene, so a failure leaves the world untouched. The queue and the caller share each operation,
 * which is how progress and errors reach the caller.
 */
#include "engine/data/SceneLoader.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Progress shown after the read and check stages; a successful load goes 0, 0.3, 0.9, 1.
constexpr float ReadProgress = 0.3f;
constexpr float CheckProgress = 0.9f;

}  // namespace

GameData GameData::Load(const std::string& folder, const ComponentRegistry& registry, std::vector<LoadError>& errors) {
    GameData data;
    BuildList::Load((std::filesystem::path(folder) / BuildList::FileName).string(), data.buildList, errors);
    // No template folder means an empty library, not a null one.
    if (data.buildList.templateFolder.empty()) data.templates = std::make_shared<TemplateLibrary>();
    else data.templates = TemplateLibrary::LoadFolder(data.buildList.templateFolder, registry, errors);
    return data;
}

SceneLoader::SceneLoader(GameData data, const ComponentRegistry& registry) : data_(std::move(data)), registry_(registry) {
    if (!data_.templates) data_.templates = std::make_shared<TemplateLibrary>();
}

std::shared_ptr<const SceneLoadOperation> SceneLoader::LoadSceneAsync(int buildIndex) {
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->buildIndex_ = buildIndex;
    // Checked before queueing, because OnFrameStart uses the index without checking it again. A
    // refused operation is returned already done and does not enter the queue.
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Fail(*operation, {{"build list", "", "no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                                                 std::to_string(SceneCount()) + ")", 0, 0}});
        return operation;
    }
    queue_.push_back(operation);
    return operation;
}

bool SceneLoader::LoadScene(World& world, int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("Scene loading: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    const std::string& file = data_.buildList.scenes[static_cast<std::size_t>(buildIndex)];
    SceneAsset::Result result = SceneAsset::Load(file, registry_, data_.templates);
    if (!result.scene) {
        Log::Error("Scene loading: scene " + std::to_string(buildIndex) + " not loaded:\n" + JoinErrors(result.errors));
        return false;
    }
    // Queued loads are left alone, so one requested earlier can still replace this scene in a
    // later frame.
    Replace(world, *result.scene, buildIndex);
    return true;
}

void SceneLoader::OnFrameStart(World& world) {
    if (queue_.empty()) return;
    SceneLoadOperation& operation = *queue_.front();
    const std::string& file = data_.buildList.scenes[static_cast<std::size_t>(operation.buildIndex_)];
    // Returning from a case keeps the operation at the front for the next frame; breaking out ends
    // it and removes it from the queue.
    switch (operation.stage_) {
        case SceneLoadOperation::Stage::Read: {
            std::string why;
            if (!ReadTextFile(file, operation.text_, why)) {
                Fail(operation, {{file, "", why, 0, 0}});
                break;
            }
            operation.progress_ = ReadProgress;
            operation.stage_ = SceneLoadOperation::Stage::Check;
            return;
        }
        case SceneLoadOperation::Stage::Check: {
            SceneAsset::Result result = SceneAsset::Parse(operation.text_, file, registry_, data_.templates);
            operation.text_.clear();
            if (!result.scene) {
                Fail(operation, std::move(result.errors));
                break;
            }
            operation.scene_ = std::move(result.scene);
            operation.progress_ = CheckProgress;
            operation.stage_ = SceneLoadOperation::Stage::Activate;
            return;
        }
        case SceneLoadOperation::Stage::Activate:
            Replace(world, *operation.scene_, operation.buildIndex_);
            // The caller may hold the operation for long; letting go of the scene here also drops
            // its hold on the template library.
            operation.scene_.reset();
            operation.progress_ = 1.0f;
            operation.done_ = true;
            break;
    }
    // Still the same operation, even if a component asked for another load during Replace, since
    // requests are added at the back.
    queue_.pop_front();
}

void SceneLoader::Fail(SceneLoadOperation& operation, std::vector<LoadError> errors) {
    // Logged before the move below empties `errors`. The list must not be empty, as Failed() tells
    // a failure by its errors alone.
    Log::Error("Scene loading: scene " + std::to_string(operation.buildIndex_) + " not loaded:\n" + JoinErrors(errors));
    operation.errors_ = std::move(errors);
    operation.done_ = true;
}

void SceneLoader::Replace(World& world, const SceneAsset& scene, int buildIndex) {
    // The old scene goes first, so that unloading cannot touch the new scene's nodes.
    world.UnloadScene();
    // Set first: the new scene's components ask for the active scene while they start.
    activeIndex_ = buildIndex;
    activeName_ = scene.Name();
    scene.Instantiate(world);
}

}  // namespace engine
