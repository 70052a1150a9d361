#pragma once
// Components with one field of every kind, a folder of files for one test, and a registry
// that knows the test components.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "tests/support/TempFolder.h"

namespace data_test {

/// Notes who was created and started, in order, across every test component.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// A target of references and of scene-wired calls.
class Target : public engine::Component {
public:
    static void DescribeFields(engine::FieldTable<Target>& fields) {
        fields.Add("label", &Target::label).Method("Ping", &Target::Ping);
    }
    void Ping() { ++pings; }
    std::string label;
    int pings = 0;
};

/// Derived from Target: accepted where a Target is expected, with the base's fields.
class SpecialTarget final : public Target {
public:
    static void DescribeFields(engine::FieldTable<SpecialTarget>& fields) {
        fields.Inherit<Target>().Add("bonus", &SpecialTarget::bonus);
    }
    int bonus = 0;
};

enum class Flavour { Plain, Cheese, Pepperoni };
inline engine::EnumNames<Flavour> FieldEnumNames(Flavour) {
    return {{"Plain", Flavour::Plain}, {"Cheese", Flavour::Cheese}, {"Pepperoni", Flavour::Pepperoni}};
}

/// A plain record inside a list field: members left out keep these defaults.
struct Topping {
    std::string name;
    int slices = 8;
    engine::Handle<engine::Node> spot;
    static void DescribeRecord(engine::RecordTable<Topping>& members) {
        members.Add("name", &Topping::name).Add("slices", &Topping::slices).Range(1, 16).Add("spot", &Topping::spot);
    }
};

/// One field of every kind; records at creation what it saw then.
class Everything final : public engine::Component {
public:
    static void DescribeFields(engine::FieldTable<Everything>& fields) {
        fields.Add("count", &Everything::count)
            .Range(0, 1000)
            .Add("speed", &Everything::SetSpeed)
            .Add("enabledFlag", &Everything::flag)
            .Add("title", &Everything::title)
            .Add("offset", &Everything::offset)
            .Add("direction", &Everything::direction)
            .Add("tint", &Everything::tint)
            .Add("flavour", &Everything::flavour)
            .Add("weights", &Everything::weights)
            .Add("grid", &Everything::grid)
            .Add("flavours", &Everything::flavours)
            .Add("anchor", &Everything::anchor)
            .Add("anchors", &Everything::anchors)
            .Add("target", &Everything::target)
            .Add("pizza", &Everything::pizza)
            .Add("OnDone", &Everything::OnDone)
            .Add("toppings", &Everything::toppings);
    }
    void SetSpeed(float value) { speed = value < 0.0f ? 0.0f : value; }

    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string title;
    glm::vec2 offset{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec4 tint{0.0f};
    Flavour flavour = Flavour::Plain;
    std::vector<float> weights;
    std::vector<std::vector<int>> grid;
    std::vector<Flavour> flavours;
    engine::Handle<engine::Node> anchor;
    std::vector<engine::Handle<engine::Node>> anchors;
    engine::Handle<Target> target;
    engine::TemplateRef pizza;
    engine::Event OnDone;
    std::vector<Topping> toppings;

    int countAtCreate = -1;
    bool targetAtCreate = false;

protected:
    void OnCreate() override {
        countAtCreate = count;
        targetAtCreate = static_cast<bool>(target);
        Journal().push_back("create:" + GetNode()->Name());
    }
    void OnFirstActive() override { Journal().push_back("start:" + GetNode()->Name()); }
};

/// Keeps the first of its kind across loads; a later one removes its own node at creation.
class Keeper final : public engine::Component {
public:
    static inline engine::Handle<Keeper> Instance;

protected:
    void OnCreate() override {
        if (Instance && Instance.Get() != this) {
            GetWorld().DestroyImmediate(GetNode());
            return;
        }
        Instance = this;
        GetNode()->KeepAcrossLoads();
    }
};

inline void RegisterTestComponents(engine::ComponentRegistry& registry) {
    registry.Register<Target>("Target");
    registry.Register<SpecialTarget>("SpecialTarget");
    registry.Register<Everything>("Everything");
    registry.Register<Keeper>("Keeper");
}

inline const engine::ComponentRegistry& TestRegistry() {
    static const engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        RegisterTestComponents(made);
        return made;
    }();
    return registry;
}

using TempFolder = testing_support::TempFolder;

}  // namespace data_test
