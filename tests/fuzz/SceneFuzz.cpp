// Feeds arbitrary bytes to the scene, template and build-list readers, and builds whatever
// they accept into a world: no input may crash, leak, or half-build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/data/BuildList.h"
#include "engine/data/DocumentParser.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/World.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/data/DataTestSupport.h"

namespace {

// Built on the first call and kept for the whole process, so each input is read against the same
// set of component types.
const engine::ComponentRegistry& Registry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        data_test::RegisterTestComponents(made);
        engine::RegisterPhysicsComponents(made);
        engine::RegisterRenderComponents(made);
        engine::RegisterUiComponents(made);
        return made;
    }();
    return registry;
}

// Two small templates of the test components, and the game's own asset templates.
const std::vector<engine::TemplateLibrary::Source>& FixedTemplates() {
    static const std::vector<engine::TemplateLibrary::Source> sources = [] {
        // TestPizza names itself in its own pizza field and Box nests an instance of TestPizza, so
        // the loader meets a self-reference and a dependency between templates even before the
        // input adds anything.
        std::vector<engine::TemplateLibrary::Source> made{
            {"pizza.json", R"({"type": "template", "name": "TestPizza", "root": {"name": "Pizza", "components": [
                {"type": "Everything", "fields": {"anchor": "Pizza/Top", "target": "Pizza/Top", "pizza": "TestPizza"}}],
                "children": [{"name": "Top", "components": [{"type": "Target"}]}]}})"},
            {"box.json", R"({"type": "template", "name": "Box", "root": {"name": "Box", "children": [{"instance": "TestPizza"}]}})"},
        };
        const std::string folder = std::string(PIZZERIA_SOURCE_DIR) + "/tests/engine/data/assets/templates";
        for (const char* name : {"pizza.json", "customer.json", "table.json"}) {
            engine::TemplateLibrary::Source source{folder + "/" + name, {}};
            std::string why;
            // An unreadable file is left out and its reason dropped; the two inline templates
            // still give the run something to work with.
            if (engine::ReadTextFile(source.file, source.text, why)) made.push_back(std::move(source));
        }
        return made;
    }();
    return sources;
}

// The world lives only for this call, so tearing down what the scene built is exercised too, after
// one frame has run.
void Build(const engine::SceneAsset& scene) {
    engine::World world;
    scene.Instantiate(world);
    world.Step(0.02);
}

}  // namespace

// The document's type picks the reader. Text that is neither a template nor a build list, broken
// JSON included, goes to the scene parser, which must refuse it without harm.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so logging is silenced on the first input only.
    static const bool quiet = [] {
        engine::Log::SetEchoToStandardError(false);
        return true;
    }();
    (void)quiet;
    // The journal is shared between inputs, so it is emptied to keep entries of one run from
    // piling up in the next.
    data_test::Journal().clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    engine::Diagnostics diagnostics("input.json");
    const std::string type = engine::DocumentType(engine::ParseJsonText(text, diagnostics));
    std::vector<engine::LoadError> errors;
    if (type == "template") {
        // A copy, so the input joins the fixed templates for this run only. It can refer to them
        // or clash with their names.
        std::vector<engine::TemplateLibrary::Source> sources = FixedTemplates();
        sources.push_back({"input.json", std::string(text)});
        auto library = engine::TemplateLibrary::Load(sources, Registry(), errors);
        // The fixed templates are built as well as the input's, each in a world of its own.
        for (const std::string& name : library->Names()) {
            engine::World world;
            world.Instantiate(*library->Find(name));
            world.Step(0.02);
        }
    } else if (type == "build-list") {
        engine::BuildList list;
        engine::BuildList::Parse(text, "assets/build_list.json", list, errors);
    } else {
        // Loaded once, on the first scene input, since the input adds no template here; later runs
        // reuse it.
        static const auto library = engine::TemplateLibrary::Load(FixedTemplates(), Registry(), errors);
        auto result = engine::SceneAsset::Parse(text, "input.json", Registry(), library);
        if (result.scene) Build(*result.scene);
        // The messages are thrown away; the call is there so that formatting an error is run on
        // arbitrary input too.
        for (const engine::LoadError& error : result.errors) (void)error.ToString();
    }
    return 0;
}
