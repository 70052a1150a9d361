/*
 * Turns scene text into a checked SceneAsset and builds that asset into a world. Load reads the
 * file and passes its text to Parse, which collects faults in one Diagnostics and returns a scene
 * only when there are none. Instantiate then works from the stored descriptions alone, without
 * going back to the JSON.
 */
#include "engine/data/SceneAsset.h"

#include <filesystem>

#include "engine/data/DocumentParser.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A scene sees the finished library: only templates that loaded, whether for instances
// or fields.
class LibrarySource final : public TemplateSource {
public:
    explicit LibrarySource(const TemplateLibrary* library) : library_(library) {}

    std::shared_ptr<const DataTemplate> ForInstance(const std::string& name, std::string& why) override { return Find(name, why); }
    std::shared_ptr<const DataTemplate> ForField(const std::string& name, std::string& why) override { return Find(name, why); }

private:
    std::shared_ptr<const DataTemplate> Find(const std::string& name, std::string& why) const {
        if (library_) {
            // A loaded template wins; the failed ones are asked next, so that a broken template is
            // not reported as an unknown one. Without a library, each name is unknown.
            if (auto found = library_->Find(name)) return found;
            if (const std::string* file = library_->FailedFile(name)) {
                why = "template \"" + name + "\" has errors (" + *file + ")";
                return nullptr;
            }
        }
        why = "unknown template \"" + name + "\"";
        return nullptr;
    }

    // Borrowed: Parse holds the library for as long as it uses this source.
    const TemplateLibrary* library_;
};

}  // namespace

std::vector<Node*> SceneAsset::Instantiate(World& world) const {
    std::vector<Node*> roots;
    // Wraps all the roots as one template, so World::Instantiate handles them in one step. The
    // callback can return only the first root, so the full list leaves through the captured
    // `roots`, which lives only as long as this call.
    const FunctionTemplate whole(name_, [this, &roots](World& target, Node* parent) -> Node* {
        roots = BuildFileNodes(target, roots_, parent);
        return roots.empty() ? nullptr : roots.front();
    });
    world.Instantiate(whole);
    return roots;
}

SceneAsset::Result SceneAsset::Parse(std::string_view text, const std::string& file, const ComponentRegistry& registry,
                                     std::shared_ptr<const TemplateLibrary> templates) {
    Diagnostics diagnostics(file);
    Result result;
    const nlohmann::json document = ParseJsonText(text, diagnostics);
    auto scene = std::make_shared<SceneAsset>();
    if (!document.is_discarded()) {
        LibrarySource source(templates.get());
        ParseSceneDocument(document, registry, source, diagnostics, scene->name_, scene->roots_);
    }
    result.errors = diagnostics.TakeErrors();
    // A single fault drops the half-filled scene; the caller gets the errors and a null scene.
    if (!result.errors.empty()) return result;
    scene->file_ = file;
    // "scenes/street.json" gives "street".
    if (scene->name_.empty()) scene->name_ = std::filesystem::path(file).stem().string();
    // Template fields hold weak pointers, so the scene must own the library to keep their targets
    // alive.
    scene->templates_ = std::move(templates);
    result.scene = std::move(scene);
    return result;
}

SceneAsset::Result SceneAsset::Load(const std::string& file, const ComponentRegistry& registry,
                                    std::shared_ptr<const TemplateLibrary> templates) {
    std::string text;
    std::string why;
    if (!ReadTextFile(file, text, why)) return {nullptr, {{file, "", why, 0, 0}}};
    return Parse(text, file, registry, std::move(templates));
}

}  // namespace engine
