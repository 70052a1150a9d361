#pragma once
// The checked form of a scene or template file, from which nodes are built. Everything in
// it has been validated, so building from it cannot fail: that is what makes a load
// all-or-nothing. Internal to engine/data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ComponentFields.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

class DataTemplate;

/// A node of the same file as child indices from the top: the first is a top-level node
/// of the file (a root of a scene; 0, the root, in a template), then one index per level.
using NodeAddress = std::vector<std::uint32_t>;

/// A reference inside a field value, resolved once the file's nodes exist.
struct ReferenceSlot {
    /// Where in the value: indices into FieldValue::items, outermost first.
    std::vector<std::uint32_t> item;
    NodeAddress node;
    /// Index of the component on that node; -1 for a node reference.
    int component = -1;
};

/// A template named by a field. Weak, so a template whose own field names itself does not
/// keep itself alive; the library holds every template.
struct TemplateSlot {
    std::vector<std::uint32_t> item;
    std::weak_ptr<const DataTemplate> target;
};

struct FieldSetting {
    const FieldBinding* binding = nullptr;
    /// Plain parts filled; references and templates are added from the slots when built.
    FieldValue value;
    std::vector<ReferenceSlot> references;
    std::vector<TemplateSlot> templates;
};

struct ComponentDescription {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldSetting> fields;
};

/// Field values that an instance sets on one component of its template's nodes.
struct OverrideDescription {
    /// From the instance's root: child indices (empty: the root itself).
    NodeAddress node;
    int component = 0;
    std::vector<FieldSetting> fields;
};

struct NodeDescription {
    std::string name = "Node";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool keepAcrossLoads = false;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    // The same rotation, worked out once when the file is read rather than at every build
    // (a customer is made from its template every few seconds).
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDescription> components;
    std::vector<NodeDescription> children;

    /// Set for an instance: the node is the template's root, with the members below
    /// replacing the template's when their flag says so, and the overrides applied.
    std::shared_ptr<const DataTemplate> instanceOf;
    bool setsName = false, setsTag = false, setsLayer = false, setsActive = false;
    bool setsPosition = false, setsRotation = false, setsScale = false;
    std::vector<OverrideDescription> overrides;
};

}  // namespace engine
