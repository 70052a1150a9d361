/*
 * Builds nodes from checked descriptions in two passes. Create makes the whole tree of nodes and
 * components first; SetFields then walks the same descriptions and assigns the field values,
 * turning stored addresses into pointers to the new nodes. The passes are tied together by
 * position: the n-th description of a child or component must match the n-th one on the node. An
 * instance is built by its template, and its own settings are laid over the result.
 */
#include "engine/data/SceneBuilder.h"

#include "engine/data/DataTemplate.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class Builder {
public:
    /// Builds into `built`, room for `count` nodes given by the caller: a template (one
    /// top node, every few seconds for a customer, and once more for each instance in it)
    /// then allocates no list of its own.
    Builder(World& world, const NodeDescription* const* tops, std::size_t count, Node** built)
        : world_(world), tops_(tops), count_(count), built_(built) {}

    void Build(Node* parent) {
        // Both loops are needed: a field of the first top node may refer to a node under the last
        // one, which must exist by then.
        for (std::size_t i = 0; i < count_; ++i) built_[i] = Create(*tops_[i], parent);
        for (std::size_t i = 0; i < count_; ++i) SetFields(*tops_[i], *built_[i]);
    }

private:
    Node* Create(const NodeDescription& description, Node* parent) {
        Node* node = nullptr;
        if (description.instanceOf) {
            node = description.instanceOf->Build(world_, parent);
            // Only flagged members replace the template's; an unflagged one holds just the
            // description's default, which would wipe out the template's value.
            if (description.setsName) node->SetName(description.name);
            if (description.setsTag) node->SetTag(description.tag);
            if (description.setsLayer) node->SetLayer(description.layer);
            if (description.setsPosition) node->SetLocalPosition(description.position);
            if (description.setsRotation) node->SetLocalRotation(description.turn);
            if (description.setsScale) node->SetLocalScale(description.scale);
        } else {
            node = world_.CreateNode(description.name, parent);
            // Most nodes keep the tag a node starts with; copying it over would be two
            // string copies for each node of every customer.
            if (description.tag != node->Tag()) node->SetTag(description.tag);
            node->SetLayer(description.layer);
            node->SetLocalPosition(description.position);
            node->SetLocalRotation(description.turn);
            node->SetLocalScale(description.scale);
            node->ReserveComponents(description.components.size());
            // Keep the file order here and for the children below: SetFields and the stored
            // addresses find both by index.
            for (const ComponentDescription& component : description.components) {
                component.type->AddTo(*node)->SetEnabled(component.enabled);
            }
            for (const NodeDescription& child : description.children) Create(child, node);
        }
        // An instance without the flag keeps the active state its template gave it.
        if (!description.instanceOf || description.setsActive) node->SetActive(description.active);
        if (description.keepAcrossLoads) node->KeepAcrossLoads();
        return node;
    }

    void SetFields(const NodeDescription& description, Node& node) {
        if (description.instanceOf) {
            // The template has set its own values already; the instance's come on top.
            for (const OverrideDescription& override : description.overrides) {
                Node* target = &node;
                // Starts at the instance's root, so an empty address means the root itself and {1,
                // 0} means child 0 of its child 1.
                for (std::uint32_t index : override.node) target = target->Child(static_cast<int>(index));
                Component& component = *target->Components()[static_cast<std::size_t>(override.component)];
                for (const FieldSetting& field : override.fields) Set(field, component);
            }
            return;
        }
        for (std::size_t i = 0; i < description.components.size(); ++i) {
            Component& component = *node.Components()[i];
            for (const FieldSetting& field : description.components[i].fields) Set(field, component);
        }
        for (std::size_t i = 0; i < description.children.size(); ++i) {
            SetFields(description.children[i], *node.Child(static_cast<int>(i)));
        }
    }

    void Set(const FieldSetting& field, Component& component) {
        // With no slots to fill, the stored value is assigned directly, which spares a copy.
        if (field.references.empty() && field.templates.empty()) return field.binding->assign(component, field.value);
        // The description is shared by later builds, so pointers to this build's nodes go into a
        // copy.
        FieldValue value = field.value;
        for (const ReferenceSlot& slot : field.references) {
            // Unlike an override's address, this one starts with a top-level node and so cannot be
            // empty: {1, 0, 2} is top node 1, its child 0, then that node's child 2.
            Node* target = built_[slot.node[0]];
            for (std::size_t i = 1; i < slot.node.size(); ++i) target = target->Child(static_cast<int>(slot.node[i]));
            FieldValue& item = ItemAt(value, slot.item);
            if (slot.component < 0) item.node = target;
            else item.component = target->Components()[static_cast<std::size_t>(slot.component)].get();
        }
        // lock() gives a null reference if the template no longer exists, so the library must
        // outlive the build.
        for (const TemplateSlot& slot : field.templates) ItemAt(value, slot.item).templateRef = slot.target.lock();
        field.binding->assign(component, value);
    }

    // Follows the indices inward: {2, 0} is items[2].items[0], and an empty path is the value
    // itself. The items must already exist, since nothing is added here.
    static FieldValue& ItemAt(FieldValue& value, const std::vector<std::uint32_t>& path) {
        FieldValue* item = &value;
        for (std::uint32_t index : path) item = &item->items[index];
        return *item;
    }

    World& world_;
    const NodeDescription* const* tops_;
    std::size_t count_;
    Node** built_;
};

}  // namespace

std::vector<Node*> BuildFileNodes(World& world, const std::vector<NodeDescription>& tops, Node* parent) {
    std::vector<const NodeDescription*> pointers;
    pointers.reserve(tops.size());
    for (const NodeDescription& top : tops) pointers.push_back(&top);
    // Sized in full beforehand, because Builder writes to the slots by index and reads them back
    // when it resolves references.
    std::vector<Node*> built(tops.size(), nullptr);
    Builder(world, pointers.data(), pointers.size(), built.data()).Build(parent);
    return built;
}

Node* BuildFileNode(World& world, const NodeDescription& top, Node* parent) {
    // A single description and a single result on the stack serve as arrays of length one.
    const NodeDescription* pointer = &top;
    Node* built = nullptr;
    Builder(world, &pointer, 1, &built).Build(parent);
    return built;
}

}  // namespace engine
