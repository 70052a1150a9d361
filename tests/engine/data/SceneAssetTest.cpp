/*
 * Parses scene text into an asset, builds it in a world, and checks the live nodes and components
 * against the JSON. Text goes through Parse with the test registry and, where instances are used,
 * a template library; the result gives a scene, or errors that say why there is none. Instantiate
 * then returns the root nodes in file order, with the references between them already resolved.
 * The later tests feed faulty text and check the errors for file, path, position and wording.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/data/SceneAsset.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/core/Rotation.h"
#include "engine/scene/World.h"

namespace {

using data_test::Everything;
using data_test::Flavour;
using data_test::Target;
using data_test::TestRegistry;
using engine::SceneAsset;
using engine::TemplateLibrary;

// Builds a library from in-memory sources. Load errors are recorded as test failures here, but the
// library is still returned, so a broken template shows up at this point and not only in the later
// parse.
std::shared_ptr<const TemplateLibrary> Templates(const std::vector<TemplateLibrary::Source>& sources) {
    std::vector<engine::LoadError> errors;
    auto library = TemplateLibrary::Load(sources, TestRegistry(), errors);
    EXPECT_TRUE(errors.empty()) << engine::JoinErrors(errors);
    return library;
}

// The root points at its own Topping child through paths that begin with the root's name. Its
// pizza field names the template itself, so loading must accept a reference to the template being
// defined.
const TemplateLibrary::Source PizzaTemplate{"pizza.json", R"({
    "type": "template", "name": "Pizza",
    "root": {"name": "Pizza", "scale": 0.5, "components": [{"type": "Everything", "fields": {
        "count": 3, "title": "plain", "anchor": "Pizza/Topping", "target": "Pizza/Topping", "pizza": "Pizza"}}],
      "children": [{"name": "Topping", "position": [0, 0.1, 0], "components": [{"type": "Target", "fields": {"label": "cheese"}}]}]}
})"};

// Without templates the library pointer is null, which suits scenes that hold no instances. The
// name scene.json is what errors report as their file; the text itself comes from memory.
SceneAsset::Result Parse(const std::string& text, std::shared_ptr<const TemplateLibrary> templates = nullptr) {
    return SceneAsset::Parse(text, "scene.json", TestRegistry(), std::move(templates));
}

TEST(SceneAsset, SetsFieldsOfEveryKind) {
    // Maker comes first yet refers to Hall/Spot further down, so its references can't be resolved
    // until the later nodes are known. A path starts at a root's name and goes down through
    // children.
    auto result = Parse(R"({"type": "scene", "name": "Kitchen", "nodes": [
      {"name": "Maker", "tag": "machine", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Everything", "fields": {
          "count": 7, "speed": -2.5, "enabledFlag": true, "title": "oven", "offset": [1, 2], "direction": [0, 0, 1],
          "tint": "#ff800080", "flavour": "Cheese", "weights": [0.5, 1], "grid": [[1, 2], [], [3]],
          "flavours": ["Pepperoni", "Plain"], "anchor": "Hall/Spot", "anchors": ["Hall", null, "Hall/Spot"],
          "target": "Hall/Spot", "OnDone": [{"node": "Hall/Spot", "component": "SpecialTarget", "call": "Ping"}]}}]},
      {"name": "Hall", "children": [{"name": "Spot", "components": [{"type": "SpecialTarget", "fields": {"label": "a", "bonus": 2}}]}]}
    ]})");
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    EXPECT_EQ(result.scene->Name(), "Kitchen");
    engine::World world;
    std::vector<engine::Node*> roots = result.scene->Instantiate(world);
    ASSERT_EQ(roots.size(), 2u);
    engine::Node* maker = roots[0];
    EXPECT_EQ(maker->Tag(), "machine");
    EXPECT_EQ(maker->Layer(), 3);
    EXPECT_EQ(maker->LocalPosition(), glm::vec3(1, 2, 3));
    // The angle has been through a quaternion, so it is compared with a tolerance; position and
    // scale are compared exactly.
    EXPECT_NEAR(maker->LocalEulerAngles().y, 90.0f, 1e-4f);
    EXPECT_EQ(maker->LocalScale(), glm::vec3(2.0f));

    auto* everything = maker->GetComponent<Everything>();
    engine::Node* spot = world.FindNode("Spot");
    ASSERT_TRUE(everything && spot);
    EXPECT_EQ(everything->count, 7);
    // The field is bound to SetSpeed and not to the member, so the file's -2.5 arrives as 0.
    EXPECT_EQ(everything->speed, 0.0f) << "the setter clamps";
    EXPECT_TRUE(everything->flag);
    EXPECT_EQ(everything->title, "oven");
    EXPECT_EQ(everything->offset, glm::vec2(1, 2));
    EXPECT_EQ(everything->direction, glm::vec3(0, 0, 1));
    // The digits are red, green, blue, alpha: #ff800080 splits into ff, 80, 00, 80, and 0x80 is
    // 128, so green and alpha are both 128 / 255, about 0.502.
    EXPECT_NEAR(everything->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(everything->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(everything->flavour, Flavour::Cheese);
    EXPECT_EQ(everything->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(everything->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(everything->flavours, (std::vector<Flavour>{Flavour::Pepperoni, Flavour::Plain}));
    EXPECT_EQ(everything->anchor.Get(), spot);
    ASSERT_EQ(everything->anchors.size(), 3u);
    EXPECT_EQ(everything->anchors[0].Get(), roots[1]);
    // A null entry keeps its place as an empty handle, so the list still has three elements.
    EXPECT_FALSE(everything->anchors[1]);
    EXPECT_EQ(everything->anchors[2].Get(), spot);
    EXPECT_EQ(everything->target.Get(), spot->GetComponent<Target>()) << "a derived class is accepted for its base";
    EXPECT_EQ(everything->target->label, "a");
    // The call names SpecialTarget, while Ping is listed by its base Target, so the operation is
    // found through the inherited table. The count is read from the same component through its
    // base type.
    everything->OnDone.Raise();
    EXPECT_EQ(spot->GetComponent<Target>()->pings, 1);
}

// The rotation is turned into a quaternion when the file is read; every build must give
// the node exactly what setting the file's Euler angles would.
TEST(SceneAsset, NodesAndInstancesGetExactlyTheRotationOfTheirEulerAngles) {
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"name": "Turned", "rotation": [10, -20, 33.3], "children": [{"name": "Plain"}]},
      {"instance": "Pizza", "name": "Tilted", "rotation": [0, 45, 5]},
      {"instance": "Pizza", "name": "Kept"}]})",
                        Templates({PizzaTemplate}));
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    // Two builds from one parsed scene: the first must leave nothing changed in the asset that the
    // second would pick up.
    for (int build = 0; build < 2; ++build) {
        const std::vector<engine::Node*> roots = result.scene->Instantiate(world);
        ASSERT_EQ(roots.size(), 3u);
        struct Case { const engine::Node* node; glm::vec3 degrees; };
        // Nodes without a rotation expect the one for 0, 0, 0: the child Plain, the instance Kept,
        // whose template root sets none, and its Topping child.
        for (const auto& [node, degrees] : std::initializer_list<Case>{{roots[0], {10, -20, 33.3f}},
                                                                      {roots[0]->Child(0), {0, 0, 0}},
                                                                      {roots[1], {0, 45, 5}},
                                                                      {roots[2], {0, 0, 0}},
                                                                      {roots[2]->Child(0), {0, 0, 0}}}) {
            const glm::quat expected = engine::EulerToRotation(degrees);
            // memcmp compares the bits, which is stricter than ==: 0.0f and -0.0f are equal as
            // floats but differ here.
            EXPECT_EQ(std::memcmp(&node->LocalRotation(), &expected, sizeof expected), 0) << node->Name();
        }
    }
}

TEST(SceneAsset, RecordsSetTheirMembersKeepDefaultsAndResolveReferences) {
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"name": "M", "components": [{"type": "Everything", "fields": {
          "toppings": [{"name": "cheese", "slices": 6, "spot": "Hall/Spot"}, {"name": "ham"}]}}]},
      {"name": "Hall", "children": [{"name": "Spot"}]}]})");
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    auto* everything = result.scene->Instantiate(world)[0]->GetComponent<Everything>();
    ASSERT_EQ(everything->toppings.size(), 2u);
    EXPECT_EQ(everything->toppings[0].name, "cheese");
    EXPECT_EQ(everything->toppings[0].slices, 6);
    EXPECT_EQ(everything->toppings[0].spot.Get(), world.FindNode("Spot"));
    EXPECT_EQ(everything->toppings[1].slices, 8);  // left out: the record's default
    EXPECT_FALSE(everything->toppings[1].spot);
}

TEST(SceneAsset, ColoursAcceptArraysWithOrWithoutAlpha) {
    struct Case { const char* tint; glm::vec4 expected; };
    // Three numbers or six hex digits leave alpha at 1; a fourth number sets it. The hex text
    // carries its own quotes because tint is pasted into the JSON as it stands.
    for (auto [tint, expected] : std::initializer_list<Case>{
             {"[1, 0.5, 0]", {1, 0.5f, 0, 1}}, {"[0, 0, 0, 0.25]", {0, 0, 0, 0.25f}}, {"\"#00FF00\"", {0, 1, 0, 1}}}) {
        auto result = Parse(std::string(R"({"type": "scene", "nodes": [{"components": [{"type": "Everything", "fields": {"tint": )") +
                            tint + "}}]}]}");
        ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
        engine::World world;
        EXPECT_EQ(result.scene->Instantiate(world)[0]->GetComponent<Everything>()->tint, expected) << tint;
    }
}

TEST(SceneAsset, CreatesEveryComponentWithItsFieldsBeforeAnyCreationNotice) {
    // The journal is a static shared across tests, so entries from earlier scenes must go before
    // the exact comparison below.
    data_test::Journal().clear();
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"name": "A", "components": [{"type": "Everything", "fields": {"count": 1, "target": "B"}}]},
      {"name": "B", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"count": 2}}]}]})");
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    auto roots = result.scene->Instantiate(world);
    world.Step(0.02);
    // Both creates come before the first start. B has one create entry although it has two
    // components, because Target writes nothing to the journal.
    EXPECT_EQ(data_test::Journal(), (std::vector<std::string>{"create:A", "create:B", "start:A", "start:B"}));
    auto* a = roots[0]->GetComponent<Everything>();
    // countAtCreate starts at -1 and is copied from count in OnCreate, so 1 proves the field was
    // set before the notice.
    EXPECT_EQ(a->countAtCreate, 1);
    EXPECT_TRUE(a->targetAtCreate) << "a reference to a later node is set before creation";
}

TEST(SceneAsset, InstancesTakeTheTemplateAndItsOverrides) {
    auto templates = Templates({PizzaTemplate});
    // An override without a node applies to the instance's root. The second one names Topping as a
    // path below the root, unlike the template's own references, which begin with the root's name.
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"instance": "Pizza"},
      {"instance": "Pizza", "name": "Special", "position": [5, 0, 0], "overrides": [
        {"component": "Everything", "fields": {"count": 9, "anchor": "Plate"}},
        {"node": "Topping", "component": "Target", "fields": {"label": "pepperoni"}}]},
      {"name": "Plate"}]})",
                        templates);
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    auto roots = result.scene->Instantiate(world);
    ASSERT_EQ(roots.size(), 3u);

    engine::Node* plain = roots[0];
    engine::Node* special = roots[1];
    EXPECT_EQ(plain->Name(), "Pizza");
    EXPECT_EQ(special->Name(), "Special");
    EXPECT_EQ(special->LocalPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(special->LocalScale(), glm::vec3(0.5f)) << "what the instance does not set comes from the template";

    auto* plainEverything = plain->GetComponent<Everything>();
    auto* specialEverything = special->GetComponent<Everything>();
    EXPECT_EQ(plainEverything->count, 3);
    EXPECT_EQ(specialEverything->count, 9);
    EXPECT_EQ(specialEverything->title, "plain") << "fields not overridden keep the template's values";
    EXPECT_EQ(plainEverything->anchor.Get(), plain->Child(0)) << "a template's references stay within its own instance";
    EXPECT_EQ(specialEverything->anchor.Get(), roots[2]) << "an override's references are in the scene";
    // target was not overridden, so it still leads into this instance: to its own Topping and not
    // to that of roots[0].
    EXPECT_EQ(specialEverything->target.Get(), special->Child(0)->GetComponent<Target>());
    EXPECT_EQ(plain->Child(0)->GetComponent<Target>()->label, "cheese");
    EXPECT_EQ(special->Child(0)->GetComponent<Target>()->label, "pepperoni");
    ASSERT_TRUE(plainEverything->pizza);
    EXPECT_EQ(plainEverything->pizza->Name(), "Pizza");

    // The template a field names builds like any template, with the creation notices after it.
    engine::Node* baked = world.Instantiate(*plainEverything->pizza, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
    // The position passed in becomes the root's place in the world. glm::quat takes w first, so
    // (1, 0, 0, 0) is no rotation.
    EXPECT_EQ(baked->Position(), glm::vec3(0, 1, 0));
    // The template's count of 3 was already in place when OnCreate ran.
    EXPECT_EQ(baked->GetComponent<Everything>()->countAtCreate, 3);
}

TEST(SceneAsset, ReferencesReachIntoInstances) {
    auto templates = Templates({PizzaTemplate});
    // The path uses the instance's own name, P, and then Topping, a child that comes from the
    // template and not from the scene text.
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"instance": "Pizza", "name": "P"},
      {"name": "Waiter", "components": [{"type": "Everything", "fields": {"target": "P/Topping", "anchor": "P/Topping"}}]}]})",
                        templates);
    ASSERT_TRUE(result.scene) << engine::JoinErrors(result.errors);
    engine::World world;
    auto roots = result.scene->Instantiate(world);
    EXPECT_EQ(roots[1]->GetComponent<Everything>()->anchor.Get(), roots[0]->Child(0));
    EXPECT_EQ(roots[1]->GetComponent<Everything>()->target->label, "cheese");
}

// One faulty scene: path must match the reported one exactly, while message need only occur
// somewhere in the reported text.
struct BadScene {
    const char* name;
    std::string text;
    const char* path;
    const char* message;
};

TEST(SceneAsset, BadDataNamesTheFileThePathAndWhatWasExpected) {
    auto templates = Templates({PizzaTemplate});
    // Puts the fields into a scene where Everything sits at /nodes/1/components/0, the prefix of
    // the expected paths. The two children named B under A are legal as nodes and become an error
    // when a reference says A/B.
    auto scene = [](const std::string& fields) {
        return R"({"type": "scene", "nodes": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]},
                  {"name": "M", "components": [{"type": "Everything", "fields": )" + fields + "}]}]}";
    };
    // Each row holds one fault. The number rows show separate checks: 3000000000 doesn't fit a
    // 32-bit int, whose largest value is 2147483647, while 1001 fits but exceeds the Range(0,
    // 1000) of count, and a slices of 0 falls below Range(1, 16). The path goes down to the exact
    // element: in [[1], [2, "x"]] the bad one is index 1 of list 1, so it ends in grid/1/1.
    for (const BadScene& bad : std::initializer_list<BadScene>{
             {"wrong type", scene(R"({"speed": "fast"})"), "/nodes/1/components/0/fields/speed", "expected a number, found a string"},
             {"fraction for an integer", scene(R"({"count": 1.5})"), "/nodes/1/components/0/fields/count", "expected an integer"},
             {"integer too large", scene(R"({"count": 3000000000})"), "/nodes/1/components/0/fields/count", "integer out of range"},
             {"integer above its range", scene(R"({"count": 1001})"), "/nodes/1/components/0/fields/count",
              "expected a whole number from 0 to 1000, found 1001"},
             {"record member below its range", scene(R"({"toppings": [{"slices": 0}]})"),
              "/nodes/1/components/0/fields/toppings/0/slices", "expected a whole number from 1 to 16, found 0"},
             {"unknown enum name", scene(R"({"flavour": "Ham"})"), "/nodes/1/components/0/fields/flavour",
              "unknown name \"Ham\"; expected one of Plain, Cheese, Pepperoni"},
             {"bad element", scene(R"({"grid": [[1], [2, "x"]]})"), "/nodes/1/components/0/fields/grid/1/1", "expected an integer"},
             {"short vector", scene(R"({"direction": [0, 1]})"), "/nodes/1/components/0/fields/direction",
              "expected an array of 3 numbers, found 2"},
             {"bad colour", scene(R"({"tint": "#12345"})"), "/nodes/1/components/0/fields/tint", "expected a colour"},
             {"unknown field", scene(R"({"sped": 1})"), "/nodes/1/components/0/fields/sped", "unknown field \"sped\" of Everything"},
             {"dangling reference", scene(R"({"anchor": "A/C"})"), "/nodes/1/components/0/fields/anchor", "no node \"C\" under \"A\""},
             {"ambiguous reference", scene(R"({"anchor": "A/B"})"), "/nodes/1/components/0/fields/anchor", "2 nodes named \"B\""},
             {"reference without the component", scene(R"({"target": "A"})"), "/nodes/1/components/0/fields/target",
              "node \"A\" has no Target component"},
             {"unknown operation", scene(R"({"OnDone": [{"node": "M", "component": "Everything", "call": "Bake"}]})"),
              "/nodes/1/components/0/fields/OnDone/0/call", "Everything has no operation \"Bake\""},
             {"unknown template", scene(R"({"pizza": "Calzone"})"), "/nodes/1/components/0/fields/pizza", "unknown template \"Calzone\""},
             {"record member of the wrong type", scene(R"({"toppings": [{"slices": "many"}]})"),
              "/nodes/1/components/0/fields/toppings/0/slices", "expected an integer"},
             {"unknown record member", scene(R"({"toppings": [{"crust": 1}]})"), "/nodes/1/components/0/fields/toppings/0/crust",
              "unknown member; expected one of name, slices, spot"},
             {"record that is not an object", scene(R"({"toppings": [3]})"), "/nodes/1/components/0/fields/toppings/0",
              "expected an object"},
             {"unknown component", R"({"type": "scene", "nodes": [{"components": [{"type": "Oven"}]}]})", "/nodes/0/components/0/type",
              "unknown component \"Oven\""},
             {"unknown node key", R"({"type": "scene", "nodes": [{"chldren": []}]})", "/nodes/0/chldren", "unknown key \"chldren\""},
             {"layer out of range", R"({"type": "scene", "nodes": [{"layer": 32}]})", "/nodes/0/layer", "from 0 to 31"},
             {"kept child", R"({"type": "scene", "nodes": [{"children": [{"keepAcrossLoads": true}]}]})",
              "/nodes/0/children/0/keepAcrossLoads", "only root nodes"},
             {"unknown instance", R"({"type": "scene", "nodes": [{"instance": "Calzone"}]})", "/nodes/0/instance", "unknown template"},
             {"override of a missing component", R"({"type": "scene", "nodes": [{"instance": "Pizza", "overrides": [{"component": "Keeper", "fields": {}}]}]})",
              "/nodes/0/overrides/0/component", "has no Keeper component"},
             {"not a scene", R"({"type": "template", "name": "X", "root": {}})", "/type", "expected \"scene\""},
         }) {
        auto result = Parse(bad.text, templates);
        EXPECT_FALSE(result.scene) << bad.name;
        // Exactly one error, so a fault must not cause follow-on reports; the check also guards
        // errors[0] below.
        ASSERT_EQ(result.errors.size(), 1u) << bad.name << "\n" << engine::JoinErrors(result.errors);
        EXPECT_EQ(result.errors[0].file, "scene.json") << bad.name;
        EXPECT_EQ(result.errors[0].jsonPath, bad.path) << bad.name;
        EXPECT_NE(result.errors[0].message.find(bad.message), std::string::npos) << bad.name << ": " << result.errors[0].message;
    }
}

TEST(SceneAsset, MalformedJsonGivesLineAndColumn) {
    auto result = Parse("{\"type\": \"scene\",\n  \"nodes\": [\n    {\"name\": \"A\",}\n  ]}");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].line, 3);
    EXPECT_EQ(result.errors[0].column, 18);
    EXPECT_EQ(result.errors[0].ToString().rfind("scene.json:3:18: malformed JSON", 0), 0u) << result.errors[0].ToString();
}

TEST(SceneAsset, ReportsEveryFaultOfAFile) {
    // Four faults at different depths: an unknown component, two bad fields in the component after
    // it, and a node that is a number. None of them may stop the reading of what follows.
    auto result = Parse(R"({"type": "scene", "nodes": [
      {"components": [{"type": "Oven"}, {"type": "Everything", "fields": {"count": "x", "speed": true}}]}, 7]})");
    std::vector<std::string> paths;
    for (const auto& error : result.errors) paths.push_back(error.jsonPath);
    // Sorted because the test fixes which faults are reported, not their order.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/nodes/0/components/0/type", "/nodes/0/components/1/fields/count",
                                               "/nodes/0/components/1/fields/speed", "/nodes/1"}));
}

}  // namespace
