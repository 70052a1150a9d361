/*
 * Edits the notes of a money pile inside a scene's JSON document. Open checks and parses the file,
 * loads the templates and fills a PileEdit with pointers to the nodes concerned; FillPile or
 * CleanPile then changes the children of the note node, and Save hands the document to
 * WriteCheckedScene. A step that fails reports it and returns false, which the two commands turn
 * into exit code 1. FillPile takes the positions from a real MoneyController in a scratch world,
 * so the grid's layout is not worked out a second time here.
 */
#include "app/tools/PileTool.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tools/SceneFileWriter.h"
#include "engine/data/BuildList.h"
#include "engine/data/CheckScene.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/RenderBounds.h"
#include "engine/scene/World.h"
#include "game/economy/MoneyController.h"

namespace {

namespace fs = std::filesystem;
// Ordered, so that the rewritten file keeps its keys where the designer put them.
using Json = nlohmann::ordered_json;

/// A scene file opened for a pile edit: its document, and within it the pile's node, its
/// MoneyController entry and its note node.
struct PileEdit {
    const char* command = "";
    std::string file;
    std::string pilePath;
    Json document;
    // These three point into `document`. Replacing the document, or growing an array that holds
    // one of these nodes, would leave them dangling; adding children below the note node does not
    // move them.
    Json* pile = nullptr;
    Json* controller = nullptr;
    Json* notes = nullptr;
    std::shared_ptr<const engine::TemplateLibrary> templates;
};

// The result is always false, so a bool function can write `return Fail(...)`. FillPile returns
// int, where false would read as 0 and mean success, so it calls Fail and then returns 1 by
// itself.
bool Fail(const PileEdit& edit, std::ostream& out, const std::string& message) {
    out << edit.command << ": " << message << '\n';
    return false;
}

// The nearest folder at or above the file's holding a build list, as check-scene finds it.
std::string AssetFolderOf(const std::string& file) {
    // The error_code overloads keep a bad path from throwing; a folder that cannot be looked into
    // counts as one without a build list.
    std::error_code failure;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(file, failure), failure);
    for (fs::path folder = absolute.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_regular_file(folder / engine::BuildList::FileName, failure)) return folder.string();
        // The parent of a root folder is the root itself, so the walk would not end without this.
        if (folder == folder.parent_path()) break;
    }
    return {};
}

// Needs edit.file set, and must run before FindPile, which looks up the names of instances in
// these templates.
bool LoadTemplates(PileEdit& edit, const engine::ComponentRegistry& registry, std::ostream& out) {
    const std::string folder = AssetFolderOf(edit.file);
    if (folder.empty())
        return Fail(edit, out, "no " + std::string(engine::BuildList::FileName) + " above " + edit.file + "; its templates cannot be found");
    engine::BuildList list;
    std::vector<engine::LoadError> errors;
    if (!engine::BuildList::Load((fs::path(folder) / engine::BuildList::FileName).string(), list, errors) ||
        list.templateFolder.empty()) {
        return Fail(edit, out, "the build list of " + folder + " names no template folder");
    }
    edit.templates = engine::TemplateLibrary::LoadFolder(list.templateFolder, registry, errors);
    return true;
}

/// Runs check-scene on `file`; on faults prints them after `heading`.
bool Passes(const PileEdit& edit, const std::string& file, const engine::ComponentRegistry& registry, std::ostream& out,
            const std::string& heading) {
    std::ostringstream report;
    if (engine::CheckSceneFiles({file}, registry, report) == 0) return true;
    Fail(edit, out, heading);
    out << report.str();
    return false;
}

// A node's own name wins, then the root name of the template it instances, then "Node". So
// {"instance": "Money"} goes by the name of that template's root.
std::string NameOf(const Json& node, const engine::TemplateLibrary& templates) {
    if (auto name = node.find("name"); name != node.end() && name->is_string()) return name->get<std::string>();
    if (auto instance = node.find("instance"); instance != node.end() && instance->is_string()) {
        if (auto source = templates.Find(instance->get<std::string>())) return source->Root().name;
    }
    return "Node";
}

/// Walks the pile's path from the top of the scene as the scene's own references do: one
/// node of each name per level.
bool FindPile(PileEdit& edit, std::ostream& out) {
    // If "nodes" is absent this inserts a null, which iterates as empty, so the first name of the
    // path is reported as not found.
    Json* level = &edit.document["nodes"];
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = edit.pilePath.find('/', start);
        const std::string name = edit.pilePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The path up to and including this level, for messages. "Hall/Table 1/MoneyPile" gives
        // "Hall", then "Hall/Table 1" (start 5, slash 12), then the whole path, since substr takes
        // npos as everything.
        const std::string walked = edit.pilePath.substr(0, slash);
        Json* found = nullptr;
        int matches = 0;
        for (Json& node : *level) {
            if (NameOf(node, *edit.templates) != name) continue;
            if (!found) found = &node;
            // Counting goes on after the first match, so that siblings sharing a name are refused
            // as ambiguous instead of the first one being edited.
            ++matches;
        }
        if (matches != 1) {
            return Fail(edit, out, matches == 0 ? "no node \"" + walked + "\" in " + edit.file
                                                : std::to_string(matches) + " nodes are \"" + walked + "\" in " + edit.file);
        }
        // Tested at every level, the pile itself included, and before "children" is looked at: the
        // nodes below an instance are not in this document.
        if (found->contains("instance")) {
            return Fail(edit, out, "\"" + walked + "\" is an instance of the template \"" + (*found)["instance"].get<std::string>() +
                                       "\", whose nodes belong to the template's file; only the scene's own nodes are edited here");
        }
        if (slash == std::string::npos) {
            edit.pile = found;
            return true;
        }
        if (!found->contains("children")) return Fail(edit, out, "no node \"" + edit.pilePath + "\" in " + edit.file);
        level = &(*found)["children"];
        start = slash + 1;
    }
}

bool Open(PileEdit& edit, const engine::ComponentRegistry& registry, std::ostream& out) {
    // Runs before anything is read, so that a field of the wrong type, such as a text for "Raw",
    // is reported here instead of throwing when FillPile converts it.
    if (!Passes(edit, edit.file, registry, out, edit.file + " has faults; fix them first, nothing was changed:")) return false;
    std::ifstream in(edit.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    edit.document = Json::parse(text.str(), nullptr, false);
    if (edit.document.is_discarded() || edit.document.value("type", "") != "scene")
        return Fail(edit, out, edit.file + " is not a scene file");
    if (!LoadTemplates(edit, registry, out) || !FindPile(edit, out)) return false;

    if (auto components = edit.pile->find("components"); components != edit.pile->end()) {
        for (Json& component : *components) {
            if (component.value("type", "") == "MoneyController") edit.controller = &component;
        }
    }
    if (!edit.controller) return Fail(edit, out, "\"" + edit.pilePath + "\" has no MoneyController");
    auto children = edit.pile->find("children");
    if (children == edit.pile->end() || children->empty())
        return Fail(edit, out, "the pile \"" + edit.pilePath + "\" has no note node (a first child) to hold its notes");
    // The note node is known by its place, not its name: whichever child stands first receives the
    // notes.
    edit.notes = &children->front();
    if (edit.notes->contains("instance"))
        return Fail(edit, out, "the note node of \"" + edit.pilePath + "\" is a template instance, which cannot be given notes here");
    return true;
}

bool Save(PileEdit& edit, const engine::ComponentRegistry& registry, std::ostream& out) {
    return WriteCheckedScene(edit.document, edit.file, {}, registry, edit.command, out);
}

// A note node without a "children" key holds no notes, which is the state CleanPile leaves behind.
int NoteCount(const PileEdit& edit) {
    auto children = edit.notes->find("children");
    return children == edit.notes->end() ? 0 : static_cast<int>(children->size());
}

// Tenths of a millimetre are plenty, and keep the file free of float noise such as
// 0.2300000042; whole numbers are written as such, as by hand.
Json Tidy(float value) {
    // 0.2300000042 becomes 2300.000042, rounds to 2300 and is divided back to 0.23. The sum is
    // done in double, since a float result would bring the noise back.
    const double rounded = std::round(static_cast<double>(value) * 10000.0) / 10000.0;
    // The integer form writes 0 instead of 0.0, and also turns a negative zero into a plain 0.
    if (rounded == std::trunc(rounded)) return static_cast<long long>(rounded);
    return rounded;
}

}  // namespace

// The document is changed only after the pile, its grid and its template have been checked, and
// the file is touched only by Save at the end.
int FillPile(const std::string& sceneFile, const std::string& pilePath, int amount,
             const engine::ComponentRegistry& registry, std::ostream& out) {
    PileEdit edit;
    edit.command = "fill-pile";
    edit.file = sceneFile;
    edit.pilePath = pilePath;
    if (!Open(edit, registry, out)) return 1;

    const Json fields = edit.controller->value("fields", Json::object());
    // Supplies the component's own defaults for fields the scene leaves out, so both agree on the
    // grid when the file names no Raw or Column.
    MoneyController defaults;
    const int row = fields.value("Raw", defaults.Row);
    const int column = fields.value("Column", defaults.Column);
    if (row < 1 || column < 1) {
        Fail(edit, out, "the pile's Raw and Column must be at least 1");
        return 1;
    }
    const std::string prefabName = fields.value("MoneyPrefab", std::string("Money"));
    engine::TemplateRef prefab = edit.templates->Find(prefabName);
    if (!prefab) {
        Fail(edit, out, "no template \"" + prefabName + "\" for the pile's notes");
        return 1;
    }

    // The component's own design-time filling, on a stand-in of the pile in a scratch world.
    engine::World world;
    {
        // A trial instance shows whether the note has bounds to space the grid by. It is destroyed
        // at once, and the block ends the life of its pointer too.
        engine::Node* probe = world.Instantiate(*prefab);
        const bool drawn = engine::RenderBounds(*probe).has_value();
        world.DestroyImmediate(probe);
        if (!drawn) {
            Fail(edit, out, "the note \"" + prefabName + "\" draws nothing, so it gives the grid no size");
            return 1;
        }
    }
    engine::Node* pileNode = world.CreateNode("Pile");
    engine::Node* noteNode = world.CreateNode("Notes", pileNode);
    const int before = NoteCount(edit);
    // Empty nodes stand in for the notes already in the file, so that the component carries on at
    // the next slot. With 1 note there, an amount of 12 fills slots 1, 2 and 3. Only their number
    // matters; the positions of the existing notes are not read.
    for (int i = 0; i < before; ++i) world.CreateNode("Note", noteNode);
    auto* pile = pileNode->AddComponent<MoneyController>();
    pile->Row = row;
    pile->Column = column;
    // A Spacing that is missing or not three values long leaves the component's default in place.
    if (auto spacing = fields.find("Spacing"); spacing != fields.end() && spacing->is_array() && spacing->size() == 3)
        pile->Spacing = {(*spacing)[0].get<float>(), (*spacing)[1].get<float>(), (*spacing)[2].get<float>()};
    pile->MoneyPrefab = prefab;
    pile->AddMoneyInEditor(amount);

    // Creates the key as null when the note node has none, as after clean-pile; the next line
    // makes that an array.
    Json& children = (*edit.notes)["children"];
    if (!children.is_array()) children = Json::array();
    for (int i = before; i < noteNode->ChildCount(); ++i) {
        const glm::vec3 at = noteNode->Child(i)->LocalPosition();
        children.push_back(Json{{"instance", prefabName}, {"position", Json::array({Tidy(at.x), Tidy(at.y), Tidy(at.z)})}});
    }
    if (!Save(edit, registry, out)) return 1;
    out << "fill-pile: " << noteNode->ChildCount() - before << " notes for " << amount << " added to \"" << pilePath
        << "\", which now holds " << noteNode->ChildCount() << ", in " << sceneFile << '\n';
    return 0;
}

int CleanPile(const std::string& sceneFile, const std::string& pilePath, const engine::ComponentRegistry& registry,
              std::ostream& out) {
    PileEdit edit;
    edit.command = "clean-pile";
    edit.file = sceneFile;
    edit.pilePath = pilePath;
    if (!Open(edit, registry, out)) return 1;
    // Counted before the erase, for the message.
    const int removed = NoteCount(edit);
    // Removes the key itself instead of leaving an empty array; NoteCount and FillPile both accept
    // its absence. On a pile without notes this does nothing, and the command still succeeds with
    // a count of 0.
    edit.notes->erase("children");
    if (!Save(edit, registry, out)) return 1;
    out << "clean-pile: " << removed << " notes removed from \"" << pilePath << "\" in " << sceneFile << '\n';
    return 0;
}
