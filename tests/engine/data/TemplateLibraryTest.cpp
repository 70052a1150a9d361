/*
 * Feeds template sources, written as JSON text in memory, to the template library and checks which
 * of them load, which are refused and what errors are reported. Templates that load are
 * instantiated in a world, so the checks reach the nodes and components built from them.
 * Containing another template and naming one in a component field are tested apart, because a
 * cycle is refused in the first case and allowed in the second.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/World.h"

namespace {

using data_test::Everything;
using data_test::TestRegistry;
using engine::TemplateLibrary;

// The root is pasted in as raw JSON while the name is put between quotes without escaping, so the
// name must hold no quotes or backslashes. Template("A", "{}") gives {"type": "template", "name":
// "A", "root": {}}.
std::string Template(const std::string& name, const std::string& root) {
    return R"({"type": "template", "name": ")" + name + R"(", "root": )" + root + "}";
}

TEST(TemplateLibrary, TemplatesContainInstancesOfOthersInAnyFileOrder) {
    std::vector<engine::LoadError> errors;
    // Table comes before the Chair it contains, so its instances can't be resolved by reading the
    // sources once in order.
    auto library = TemplateLibrary::Load(
        {{"table.json", Template("Table", R"({"name": "Table", "children": [{"instance": "Chair", "name": "Left"},
                                            {"instance": "Chair", "name": "Right", "position": [1, 0, 0]}]})")},
         {"chair.json", Template("Chair", R"({"name": "Chair", "components": [{"type": "Target", "fields": {"label": "seat"}}]})")}},
        TestRegistry(), errors);
    EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    EXPECT_EQ(library->Names(), (std::vector<std::string>{"Chair", "Table"}));
    engine::World world;
    engine::Node* table = world.Instantiate(*library->Find("Table"));
    ASSERT_EQ(table->ChildCount(), 2);
    // The name and position given beside an instance replace those of the template's root, while
    // the component and its label still come from Chair.
    EXPECT_EQ(table->Child(1)->Name(), "Right");
    EXPECT_EQ(table->Child(1)->LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(table->Child(1)->GetComponent<data_test::Target>()->label, "seat");
}

TEST(TemplateLibrary, ATemplateMayNameItselfInAFieldButNotContainItself) {
    std::vector<engine::LoadError> errors;
    // Spawner refers to itself through a field, which builds no nodes; A and B contain each other,
    // so building either would never end.
    auto library = TemplateLibrary::Load(
        {{"spawner.json", Template("Spawner", R"({"components": [{"type": "Everything", "fields": {"pizza": "Spawner"}}]})")},
         {"a.json", Template("A", R"({"children": [{"instance": "B"}]})")},
         {"b.json", Template("B", R"({"children": [{"instance": "A"}]})")}},
        TestRegistry(), errors);
    ASSERT_TRUE(library->Find("Spawner"));
    EXPECT_FALSE(library->Find("A"));
    EXPECT_FALSE(library->Find("B"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(engine::JoinErrors(errors).find("would contain itself"), std::string::npos) << engine::JoinErrors(errors);
    engine::World world;
    auto* spawner = world.Instantiate(*library->Find("Spawner"))->GetComponent<Everything>();
    // The field holds the very template object that the library hands out, not a copy.
    EXPECT_EQ(spawner->pizza.get(), library->Find("Spawner").get());
}

TEST(TemplateLibrary, ABadTemplateIsLeftOutWithWhatUsesItAndTheRestLoads) {
    std::vector<engine::LoadError> errors;
    // User contains Bad and Namer merely names it in a field, yet both are refused with it. Twin
    // claims a name that good.json already holds, and the last source lacks its closing brace.
    auto library = TemplateLibrary::Load(
        {{"bad.json", Template("Bad", R"({"components": [{"type": "Everything", "fields": {"count": "many"}}]})")},
         {"user.json", Template("User", R"({"children": [{"instance": "Bad"}]})")},
         {"namer.json", Template("Namer", R"({"components": [{"type": "Everything", "fields": {"pizza": "Bad"}}]})")},
         {"good.json", Template("Good", R"({"name": "Good"})")},
         {"twin.json", Template("Good", R"({"name": "Twin"})")},
         {"broken.json", "{\"type\": \"template\""}},
        TestRegistry(), errors);
    EXPECT_EQ(library->Names(), (std::vector<std::string>{"Good"}));
    ASSERT_TRUE(library->FailedFile("User"));
    EXPECT_EQ(*library->FailedFile("Bad"), "bad.json");
    std::vector<std::string> files;
    for (const auto& error : errors) files.push_back(error.file + " " + error.jsonPath);
    // The twin's name and the broken JSON are reported first although they are listed last, so
    // those checks come before any template's root is read. A file that doesn't parse has no JSON
    // path, hence the space ending "broken.json ".
    EXPECT_EQ(files, (std::vector<std::string>{"twin.json /name", "broken.json ", "bad.json /root/components/0/fields/count",
                                               "user.json /root/children/0/instance", "namer.json /root/components/0/fields/pizza"}));
}

// Each template instances the next, so the nesting only shows across files: it must be a
// data error naming the limit, never a stack overflow in the checker or the builder.
TEST(TemplateLibrary, InstancingNestsNoDeeperAcrossFilesThanInOneFile) {
    constexpr int Chain = 4000;
    // The first shape nests the next template as a child, the second makes it the root itself,
    // which adds no child node but must still count towards the depth.
    for (const char* shape : {R"({"children": [{"instance": "T%"}]})", R"({"instance": "T%"})"}) {
        std::vector<TemplateLibrary::Source> sources;
        for (int i = 0; i < Chain; ++i) {
            std::string root = i + 1 < Chain ? shape : R"({"name": "Leaf"})";
            // T5 gets "T6" in place of its mark. The last template, T3999, is the leaf; it has no
            // mark and is left as it is.
            if (const auto mark = root.find('%'); mark != std::string::npos) root.replace(mark, 1, std::to_string(i + 1));
            sources.push_back({"t" + std::to_string(i) + ".json", Template("T" + std::to_string(i), root)});
        }
        std::vector<engine::LoadError> errors;
        auto library = TemplateLibrary::Load(sources, TestRegistry(), errors);
        EXPECT_FALSE(library->Find("T0")) << shape;
        // T3990 is nine links from the leaf, well within the limit, whereas T0 is 3999 links away.
        ASSERT_TRUE(library->Find("T3990")) << shape;
        EXPECT_NE(engine::JoinErrors(errors).find("levels deep, more than 100"), std::string::npos) << shape;
        // The templates nearest the leaf load. More than 30 shows that the limit doesn't strike
        // far too early, and at most 100 that every link costs at least one level.
        std::size_t good = library->Size();
        EXPECT_GT(good, 30u) << shape;
        EXPECT_LE(good, 100u) << shape;
        // The deepest template that loaded builds, and its tree is as deep as it said.
        std::shared_ptr<const engine::DataTemplate> deepest;
        for (const std::string& name : library->Names()) {
            auto candidate = library->Find(name);
            if (!deepest || candidate->Depth() > deepest->Depth()) deepest = candidate;
        }
        EXPECT_LE(deepest->Depth(), 100) << shape;
        engine::World world;
        EXPECT_NE(world.Instantiate(*deepest), nullptr) << shape;
    }
}

}  // namespace
