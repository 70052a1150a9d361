/*
 * Drives the file checker on small asset folders written to disk and compares its status and its
 * printed report. Each test builds a fresh folder with a valid build list, template and scene, and
 * the fault tests then add or replace files. The status is 0 when the files pass and 1 when there
 * are errors, and the last line printed counts files and errors.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/data/CheckScene.h"

namespace {

using data_test::TempFolder;
using data_test::TestRegistry;

struct Assets {
    TempFolder folder;
    Assets() {
        folder.Write("build_list.json", R"({"type": "build-list", "scenes": ["scenes/home.json"], "templates": "templates"})");
        folder.Write("templates/pizza.json", R"({"type": "template", "name": "Pizza", "root": {"name": "Pizza"}})");
        folder.Write("scenes/home.json", R"({"type": "scene", "nodes": [{"instance": "Pizza"}]})");
    }
    // Replaces output with the whole report, so one string can serve several checks in turn.
    int Check(const std::vector<std::string>& files, std::string& output) const {
        std::ostringstream out;
        const int status = engine::CheckSceneFiles(files, TestRegistry(), out);
        output = out.str();
        return status;
    }
};

TEST(CheckScene, ValidFilesPassWithTheirFoldersTemplates) {
    Assets assets;
    std::string output;
    EXPECT_EQ(assets.Check({assets.folder.File("scenes/home.json"), assets.folder.File("templates/pizza.json")}, output), 0);
    EXPECT_EQ(output, "check-scene: 2 files, 0 errors\n");
    EXPECT_EQ(assets.Check({assets.folder.File("build_list.json")}, output), 0) << output;
}

TEST(CheckScene, PrintsEveryFaultOfEveryFileAndFails) {
    Assets assets;
    const std::string bad = assets.folder.Write("scenes/bad.json", R"({"type": "scene", "nodes": [
        {"instance": "Calzone"}, {"components": [{"type": "Everything", "fields": {"count": true}}]}]})");
    // The closing brace is the 11th character of the second line, right after the opening bracket,
    // hence 2:11 below.
    const std::string broken = assets.folder.Write("scenes/broken.json", "{\"type\": \"scene\",\n\"nodes\": [}");
    const std::string stray = assets.folder.Write("notes.json", R"({"todo": 1})");
    std::string output;
    EXPECT_EQ(assets.Check({bad, broken, stray, assets.folder.File("missing.json")}, output), 1);
    std::istringstream lines(output);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 6u) << output;
    // rfind with position 0 is a prefix test. The lines do not follow argument order: the two
    // faults of bad.json come after those of the other three files, although it was passed first.
    EXPECT_EQ(got[0].rfind(broken + ":2:11: malformed JSON", 0), 0u) << got[0];
    EXPECT_EQ(got[1], stray + ": /type: expected \"scene\", \"template\" or \"build-list\"");
    EXPECT_EQ(got[2].rfind(assets.folder.File("missing.json") + ": cannot open the file", 0), 0u) << got[2];
    EXPECT_EQ(got[3], bad + ": /nodes/0/instance: unknown template \"Calzone\"");
    EXPECT_EQ(got[4], bad + ": /nodes/1/components/0/fields/count: expected an integer, found a boolean");
    // Two errors from bad.json and one from each of the other files make five.
    EXPECT_EQ(got[5], "check-scene: 4 files, 5 errors");
}

TEST(CheckScene, ABuildListIsCheckedWithItsScenesAndTemplates) {
    Assets assets;
    assets.folder.Write("build_list.json",
                        R"({"type": "build-list", "scenes": ["scenes/home.json", "scenes/gone.json"], "templates": "templates"})");
    // The build list does not name this file; it is checked because it lies in the templates
    // folder.
    assets.folder.Write("templates/crate.json", R"({"type": "template", "name": "Crate", "root": {"instance": "Box"}})");
    std::string output;
    EXPECT_EQ(assets.Check({assets.folder.File("build_list.json")}, output), 1);
    EXPECT_NE(output.find("crate.json: /root/instance: unknown template \"Box\""), std::string::npos) << output;
    EXPECT_NE(output.find("gone.json: cannot open the file"), std::string::npos) << output;
}

}  // namespace
