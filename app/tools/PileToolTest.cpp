/*
 * Runs FillPile and CleanPile on a small asset folder written to the temporary directory, then
 * checks the return code, the message and the scene file. The fixture writes the folder anew for
 * each test and removes it afterwards, so no test sees another's edits. Successful edits are
 * compared as ordered JSON, which also pins the order of the keys; refused edits are compared as
 * raw text, to show that not a byte changed.
 */
#include "app/tools/PileTool.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/SceneAsset.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A note is drawn 0.4 x 0.02 x 0.2 m; the pile adds (0.02, 0.01, 0.03) between notes. The
// file holds positions to a tenth of a millimetre.
constexpr double StepX = 0.42, StepY = 0.03, StepZ = 0.23;

// Holds one node for each case tested: a pile with one note, a controller without a note node
// ("Bare"), a node without a controller ("Floor") and a template instance ("Table 1"). Raw 3 and
// Column 2 make six notes a layer. The first note has no position, so an edit that rewrote
// existing notes would show.
constexpr const char* HallScene = R"({
  "type": "scene",
  "name": "Hall",
  "nodes": [
    {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]},
    {"name": "Hall", "children": [
      {"name": "MoneyPile", "position": [2.5, 0, -14], "components": [
        {"type": "MoneyController", "fields": {"Raw": 3, "Column": 2, "Spacing": [0.02, 0.01, 0.03], "MoneyPrefab": "Money"}},
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1.5, 1, 1.5]}}],
       "children": [{"name": "Notes", "children": [{"instance": "Money"}]}]},
      {"name": "Bare", "components": [{"type": "MoneyController"}]},
      {"instance": "Table1", "name": "Table 1"}
    ]}
  ]
}
)";

/// An asset folder of its own: a build list, the note and table templates and one scene.
class PileToolTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents(registry);
        // Named after the running test, so that tests run side by side in separate processes do
        // not share a folder.
        folder = fs::temp_directory_path() /
                 ("pile-tool-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left.
        fs::remove_all(folder);
        fs::create_directories(folder / "scenes");
        fs::create_directories(folder / "templates");
        // The scene lies one folder deeper, so the tools have to climb from scenes/ to find this
        // list.
        Write(folder / "build_list.json", R"({"type": "build-list", "scenes": ["scenes/hall.json"], "templates": "templates"})");
        Write(folder / "templates" / "money.json", R"({"type": "template", "name": "Money", "root": {"name": "Money",
            "components": [{"type": "Renderable", "fields": {"shape": "Box", "size": [0.4, 0.02, 0.2]}}]}})");
        // This template has a MoneyPile of its own, so the path "Hall/Table 1/MoneyPile" is
        // refused for lying inside an instance, not for want of such a node.
        Write(folder / "templates" / "table.json", R"({"type": "template", "name": "Table1", "root": {"name": "Table1",
            "children": [{"name": "MoneyPile", "components": [{"type": "MoneyController"}], "children": [{"name": "Notes"}]}]}})");
        scene = (folder / "scenes" / "hall.json").string();
        Write(scene, HallScene);
    }
    void TearDown() override { fs::remove_all(folder); }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // Read in binary, as it was written, so that comparisons hold byte for byte.
    std::string Text() const {
        std::ifstream in(scene, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Json Document() const { return Json::parse(Text()); }
    // Goes by position: Hall is node 1, MoneyPile its first child and Notes the first child of
    // that. Reordering HallScene breaks this.
    static Json& NotesOf(Json& document) { return document["nodes"][1]["children"][0]["children"][0]; }

    engine::ComponentRegistry registry;
    fs::path folder;
    std::string scene;
};

// 12 units make 3 notes: two full fives and one for the remaining 2.
TEST_F(PileToolTest, FillPileAddsANotePerFiveUnitsAtTheNextSlotsAndKeepsTheRestOfTheFile) {
    std::ostringstream out;
    ASSERT_EQ(FillPile(scene, "Hall/MoneyPile", 12, registry, out), 0) << out.str();
    EXPECT_EQ(out.str(), "fill-pile: 3 notes for 12 added to \"Hall/MoneyPile\", which now holds 4, in " + scene + "\n");

    Json expected = Json::parse(HallScene);
    Json& notes = NotesOf(expected)["children"];
    // The existing note holds slot 0. Slots 1 and 2 go on along z by 0.2 + 0.03 = 0.23 each, which
    // fills the row of three; slot 3 starts the next one, 0.4 + 0.02 = 0.42 along x.
    for (const Json& at : {Json::array({0, 0, -StepZ}), Json::array({0, 0, -2 * StepZ}), Json::array({-StepX, 0, 0})})
        notes.push_back(Json{{"instance", "Money"}, {"position", at}});
    // Comparing the dumped text also tells 0 from 0.0 and notices keys that changed places, which
    // comparing values might let through.
    ASSERT_EQ(Document().dump(), expected.dump()) << "the same keys in the same order, and three notes more";

    // The file loads as a scene, with the notes where the pile itself would put them.
    std::vector<engine::LoadError> errors;
    auto templates = engine::TemplateLibrary::LoadFolder((folder / "templates").string(), registry, errors);
    auto loaded = engine::SceneAsset::Load(scene, registry, templates);
    ASSERT_TRUE(loaded.scene) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
    engine::World world;
    loaded.scene->Instantiate(world);
    const engine::Node* placed = world.FindNode("Notes");
    ASSERT_EQ(placed->ChildCount(), 4);
    // Child 3 is the last note added. The tolerance allows for the float conversion on loading.
    EXPECT_NEAR(glm::distance(placed->Child(3)->LocalPosition(), glm::vec3(-static_cast<float>(StepX), 0.0f, 0.0f)), 0.0f,
                1e-4f);

    // Empties the stream, so that a failure below prints only the second call's message.
    out.str("");
    ASSERT_EQ(FillPile(scene, "Hall/MoneyPile", 15, registry, out), 0) << out.str();
    Json again = Document();
    const Json& more = NotesOf(again)["children"];
    ASSERT_EQ(more.size(), 7u);
    // 15 units add 3 notes to the 4 there, at indices 4 to 6. Index 6 is the first past 3 x 2
    // slots, so it returns to x and z 0, raised by 0.02 + 0.01 = 0.03.
    EXPECT_EQ(more[6]["position"], Json::array({0, StepY, 0})) << "note 6 starts the second layer";
    const std::string text = Text();
    EXPECT_NE(text.find("{\"instance\": \"Money\", \"position\": [0, 0.03, 0]}"), std::string::npos)
        << "short objects stay on one line:\n" << text;
}

TEST_F(PileToolTest, CleanPileRemovesEveryNoteAndNothingElse) {
    std::ostringstream out;
    // 20 units add 4 notes to the one in the scene, hence the 5 removed below: notes placed by
    // hand go as well.
    ASSERT_EQ(FillPile(scene, "Hall/MoneyPile", 20, registry, out), 0) << out.str();
    out.str("");
    ASSERT_EQ(CleanPile(scene, "Hall/MoneyPile", registry, out), 0) << out.str();
    EXPECT_EQ(out.str(), "clean-pile: 5 notes removed from \"Hall/MoneyPile\" in " + scene + "\n");
    Json expected = Json::parse(HallScene);
    // The key is expected to be gone, not left as an empty array.
    NotesOf(expected).erase("children");
    EXPECT_EQ(Document().dump(), expected.dump());
}

TEST_F(PileToolTest, APileThatCannotBeEditedIsNamedAndTheFileStaysAsItWas) {
    struct Case { const char* pile; const char* says; };
    // The four paths fail at different steps: the walk finds no such name, the node has no
    // controller, the controller's node has no children, and the walk meets an instance.
    for (auto [pile, says] : std::initializer_list<Case>{
             {"Hall/Nowhere", "no node \"Hall/Nowhere\""},
             {"Floor", "\"Floor\" has no MoneyController"},
             {"Hall/Bare", "has no note node"},
             {"Hall/Table 1/MoneyPile", "\"Hall/Table 1\" is an instance of the template \"Table1\""}}) {
        std::ostringstream out;
        EXPECT_EQ(FillPile(scene, pile, 10, registry, out), 1) << pile;
        EXPECT_NE(out.str().find(says), std::string::npos) << out.str();
        // Both commands run on every path, as they share the same opening checks.
        EXPECT_EQ(CleanPile(scene, pile, registry, out), 1) << pile;
        EXPECT_EQ(Text(), HallScene) << pile;
    }
}

TEST_F(PileToolTest, ASceneWithFaultsIsReportedAndLeftAlone) {
    std::string broken = HallScene;
    // The 8 is the length of "Raw": 3 with its quotes, colon, space and digit.
    broken.replace(broken.find("\"Raw\": 3"), 8, "\"Raw\": \"three\"");
    Write(scene, broken);
    std::ostringstream out;
    EXPECT_EQ(FillPile(scene, "Hall/MoneyPile", 10, registry, out), 1);
    EXPECT_NE(out.str().find("has faults; fix them first"), std::string::npos) << out.str();
    // The field's name comes from the check-scene report printed after the heading, so this shows
    // that the report is passed on.
    EXPECT_NE(out.str().find("Raw"), std::string::npos) << out.str();
    EXPECT_EQ(Text(), broken);
}

}  // namespace
