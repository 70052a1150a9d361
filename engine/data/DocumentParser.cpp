/*
 * Turns parsed JSON into node descriptions for scenes and templates, reporting faults with their
 * JSON path and reading on where it can. CheckDocument vets the outer object, then Parser::Run
 * works in passes: ReadNode builds the whole tree and queues component fields and instance
 * overrides, and only afterwards are the fields and then the overrides read. The delay lets a
 * field refer to a node that comes later in the file. The queues hold raw pointers into the JSON
 * and the descriptions, so neither may move until Run ends. A faulty file still leaves partial
 * output, so callers must look at the diagnostics before using it.
 */
#include "engine/data/DocumentParser.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "engine/core/Rotation.h"
#include "engine/data/DataTemplate.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

// Deeper trees are far past any level layout; the limit keeps a hostile file from
// exhausting the stack of the recursive reader and builder.
constexpr int MaxNodeDepth = 100;

// An instance keeps no children of its own; they are those of its template's root. Going through
// here and ComponentsOf lets paths and addresses pass into instances, also nested ones, as if
// their nodes stood in the file.
const std::vector<NodeDescription>& ChildrenOf(const NodeDescription& node) {
    return node.instanceOf ? node.instanceOf->Root().children : node.children;
}

const std::vector<ComponentDescription>& ComponentsOf(const NodeDescription& node) {
    return node.instanceOf ? node.instanceOf->Root().components : node.components;
}

std::string JoinNames(std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// Reads the nodes of one document and serves as the scope in which its field values look up nodes,
// components and templates. It is meant for a single Run: the queues are not cleared, and
// everything it refers to belongs to the caller.
class Parser final : public ReferenceScope {
public:
    Parser(const ComponentRegistry& registry, TemplateSource& templates, Diagnostics& diagnostics,
           std::vector<NodeDescription>& tops)
        : registry_(registry), templates_(templates), diagnostics_(diagnostics), tops_(tops) {}

    /// Reads the file's top-level nodes, then (all nodes known) their fields and overrides.
    void Run(const std::vector<std::pair<const json*, std::string>>& tops, bool sceneRoots) {
        // PendingOverrides keeps the addresses of nodes, so the vector must not reallocate while
        // nodes are added. The reserve covers only this call's nodes, hence tops_ has to come in
        // empty; node addresses count from its first element too.
        tops_.reserve(tops.size());
        for (const auto& [node, path] : tops) {
            tops_.emplace_back();
            ReadNode(*node, path, 1, sceneRoots, tops_.back());
        }
        for (const PendingFields& pending : pendingFields_) {
            ReadFields(*pending.fields, pending.path, *pending.component->type, pending.component->fields);
        }
        for (const PendingOverrides& pending : pendingOverrides_) ReadOverrides(pending);
    }

    bool FindNode(const std::string& path, NodeAddress& address, std::string& why) const override {
        return Walk(tops_, path, "at the top of the file", address, why);
    }

    // The first index picks a top-level node and each later one a child: {0, 2} is the third child
    // of the first top-level node. Nothing is range-checked, so the address must be one that
    // FindNode filled for this same tree.
    const std::vector<ComponentDescription>& ComponentsAt(const NodeAddress& address) const override {
        const NodeDescription* node = &tops_[address[0]];
        for (std::size_t i = 1; i < address.size(); ++i) node = &ChildrenOf(*node)[address[i]];
        return ComponentsOf(*node);
    }

    std::shared_ptr<const DataTemplate> FindTemplate(const std::string& name, std::string& why) override {
        return templates_.ForField(name, why);
    }

    const ComponentRegistry& Registry() const override { return registry_; }

private:
    // A component's "fields" value set aside by ReadComponent. Run dereferences component->type,
    // so an entry may be queued only once the type has been found.
    struct PendingFields {
        ComponentDescription* component;
        const json* fields;
        std::string path;
    };
    // An instance's "overrides" value set aside by ReadNode. It is queued only for a node whose
    // instanceOf is set, which ReadOverrides relies on.
    struct PendingOverrides {
        NodeDescription* instance;
        const json* overrides;
        std::string path;
    };

    void Error(const std::string& path, std::string message) { diagnostics_.Error(path, std::move(message)); }

    bool CheckKeys(const json& object, const std::string& path, std::initializer_list<const char*> allowed, const char* what) {
        bool ok = true;
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* name : allowed) known = known || key == name;
            if (!known) {
                Error(JsonPathJoin(path, key), "unknown key \"" + key + "\"; " + what + " has " + JoinNames(allowed));
                ok = false;
            }
        }
        return ok;
    }

    // False covers both a missing key and a value of the wrong kind, and out is then left alone,
    // so defaults survive. Only the wrong kind is reported here; a caller that requires the key
    // must test contains itself to report its absence without a second message for a wrong kind.
    bool ReadString(const json& object, const char* key, const std::string& path, std::string& out) {
        auto member = object.find(key);
        if (member == object.end()) return false;
        if (!member->is_string()) {
            Error(JsonPathJoin(path, key), std::string("expected a string, found ") + JsonKindName(*member));
            return false;
        }
        out = member->get<std::string>();
        return true;
    }

    bool ReadBool(const json& object, const char* key, const std::string& path, bool& out) {
        auto member = object.find(key);
        if (member == object.end()) return false;
        if (!member->is_boolean()) {
            Error(JsonPathJoin(path, key), std::string("expected true or false, found ") + JsonKindName(*member));
            return false;
        }
        out = member->get<bool>();
        return true;
    }

    bool ReadVec3(const json& object, const char* key, const std::string& path, bool allowUniform, glm::vec3& out) {
        auto member = object.find(key);
        if (member == object.end()) return false;
        const std::string at = JsonPathJoin(path, key);
        float uniform = 0.0f;
        // With allowUniform a lone number fills all three axes: 2 gives (2, 2, 2). ReadNode allows
        // this for scale but not for position or rotation.
        if (allowUniform && JsonToFloat(*member, uniform)) {
            out = glm::vec3(uniform);
            return true;
        }
        // Read into a local so that a bad third element does not leave out half changed.
        glm::vec3 value(0.0f);
        bool ok = member->is_array() && member->size() == 3;
        for (int i = 0; ok && i < 3; ++i) ok = JsonToFloat((*member)[static_cast<std::size_t>(i)], value[i]);
        if (!ok) {
            Error(at, std::string("expected an array of 3 finite numbers") + (allowUniform ? " or one number" : ""));
            return false;
        }
        out = value;
        return true;
    }

    // Fills one node and, through the recursion at the end, the nodes below it. Top-level nodes
    // have depth 1, so 100 nested levels are accepted and the 101st is refused. A fault in one
    // member is reported and the others are still read; only a node that is no object, is too deep
    // or has no usable template is given up.
    void ReadNode(const json& node, const std::string& path, int depth, bool sceneRoot, NodeDescription& out) {
        if (!node.is_object()) return Error(path, std::string("expected a node object, found ") + JsonKindName(node));
        if (depth > MaxNodeDepth) return Error(path, "nodes nested deeper than " + std::to_string(MaxNodeDepth) + " levels");
        const bool instance = node.contains("instance");
        if (instance) {
            CheckKeys(node, path, {"instance", "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale", "overrides"},
                      "an instance");
            std::string templateName;
            if (!ReadString(node, "instance", path, templateName)) return;
            std::string why;
            // The template's root and depth are used straight away, so it has to be completely
            // filled by the time it is handed over.
            out.instanceOf = templates_.ForInstance(templateName, why);
            if (!out.instanceOf) return Error(JsonPathJoin(path, "instance"), why);
            // The limit holds across files: templates within templates nest no deeper than one
            // file may, or building them would exhaust the stack.
            if (const int levels = depth + out.instanceOf->Depth(); levels > MaxNodeDepth) {
                // Without its template the node counts as an ordinary one with no children, so
                // later path lookups do not enter the refused template. For example, a template of
                // depth 3 fits at depth 97, making 100 levels, but at depth 98 it would make 101.
                out.instanceOf.reset();
                return Error(JsonPathJoin(path, "instance"), "instancing template \"" + templateName + "\" here nests nodes " +
                                                                 std::to_string(levels) + " levels deep, more than " +
                                                                 std::to_string(MaxNodeDepth));
            }
            // An instance without a name of its own goes by the name of the template's root, so
            // node paths can find it. This must come before the name is read, which replaces it if
            // the file gives one.
            out.name = out.instanceOf->Root().name;
        } else {
            CheckKeys(node, path, {"name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale", "components", "children"},
                      "a node");
        }
        // The sets flags record whether the file gave a usable value, which keeps a value equal to
        // the default apart from one that was left out. A value of the wrong kind counts as not
        // given.
        out.setsName = ReadString(node, "name", path, out.name);
        out.setsTag = ReadString(node, "tag", path, out.tag);
        out.setsActive = ReadBool(node, "active", path, out.active);
        out.setsPosition = ReadVec3(node, "position", path, false, out.position);
        out.setsRotation = ReadVec3(node, "rotation", path, false, out.rotation);
        out.turn = EulerToRotation(out.rotation);
        out.setsScale = ReadVec3(node, "scale", path, true, out.scale);
        if (auto layer = node.find("layer"); layer != node.end()) {
            // The kind is tested first because get throws on a value that is not a number. The
            // range is tested in 64 bits: narrowed to int first, 4294967296 would typically become
            // 0 and pass for a valid layer.
            if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 || layer->get<std::int64_t>() > 31) {
                Error(JsonPathJoin(path, "layer"), "expected an integer layer from 0 to 31");
            } else {
                out.layer = layer->get<int>();
                out.setsLayer = true;
            }
        }
        // ReadBool returns whether the key held a boolean, not which one, so even false is refused
        // on a node that is not a scene root.
        if (ReadBool(node, "keepAcrossLoads", path, out.keepAcrossLoads) && !sceneRoot) {
            Error(JsonPathJoin(path, "keepAcrossLoads"), "only root nodes of a scene can be kept across loads");
        }
        if (instance) {
            if (auto overrides = node.find("overrides"); overrides != node.end()) {
                pendingOverrides_.push_back({&out, &*overrides, JsonPathJoin(path, "overrides")});
            }
            // An instance takes its components and children from the template. If the file lists
            // some here anyway, CheckKeys has already reported the keys, and they are not read.
            return;
        }
        if (auto components = node.find("components"); components != node.end()) {
            const std::string at = JsonPathJoin(path, "components");
            if (!components->is_array()) {
                Error(at, std::string("expected an array of components, found ") + JsonKindName(*components));
            } else {
                // Reserved so that the pending field lists can point into it.
                out.components.reserve(components->size());
                for (std::size_t i = 0; i < components->size(); ++i) {
                    // The slot is added before reading and stays even if the component is faulty,
                    // so indices match the file's array. A slot that failed has a null type, which
                    // code searching the list must allow for.
                    out.components.emplace_back();
                    ReadComponent((*components)[i], JsonPathJoin(at, i), out.components.back());
                }
            }
        }
        if (auto children = node.find("children"); children != node.end()) {
            const std::string at = JsonPathJoin(path, "children");
            if (!children->is_array()) {
                Error(at, std::string("expected an array of nodes, found ") + JsonKindName(*children));
            } else {
                // Reserved for the same reason as the top-level nodes: a child that is an instance
                // may have its address queued, and growing the vector would move it.
                out.children.reserve(children->size());
                for (std::size_t i = 0; i < children->size(); ++i) {
                    out.children.emplace_back();
                    ReadNode((*children)[i], JsonPathJoin(at, i), depth + 1, false, out.children.back());
                }
            }
        }
    }

    void ReadComponent(const json& component, const std::string& path, ComponentDescription& out) {
        if (!component.is_object()) return Error(path, std::string("expected a component object, found ") + JsonKindName(component));
        CheckKeys(component, path, {"type", "enabled", "fields"}, "a component");
        ReadBool(component, "enabled", path, out.enabled);
        std::string typeName;
        if (!ReadString(component, "type", path, typeName)) {
            // A "type" of the wrong kind was already reported by ReadString; this adds the message
            // for one that is missing.
            if (!component.contains("type")) Error(path, "a component needs a \"type\"");
            return;
        }
        out.type = registry_.Find(typeName);
        if (!out.type) return Error(JsonPathJoin(path, "type"), "unknown component \"" + typeName + "\"");
        if (auto fields = component.find("fields"); fields != component.end()) {
            pendingFields_.push_back({&out, &*fields, JsonPathJoin(path, "fields")});
        }
    }

    // Shared by components and overrides. An unknown or unreadable field is reported and skipped
    // while the rest are kept, so out may hold only part of what the file lists.
    void ReadFields(const json& fields, const std::string& path, const ComponentType& type, std::vector<FieldSetting>& out) {
        if (!fields.is_object()) return Error(path, std::string("expected an object of field values, found ") + JsonKindName(fields));
        // nlohmann::json walks an object by key unless told otherwise, so "height" comes before
        // "width" even if the class declares width first. The sort at the end puts width back in
        // front.
        for (const auto& [key, value] : fields.items()) {
            const std::string at = JsonPathJoin(path, key);
            const FieldBinding* binding = type.FindField(key);
            if (!binding) {
                std::string names;
                for (const FieldBinding& field : type.Fields()) names += (names.empty() ? "" : ", ") + field.name;
                Error(at, "unknown field \"" + key + "\" of " + type.Name() + (names.empty() ? " (it has none)" : "; it has " + names));
                continue;
            }
            FieldSetting setting;
            if (ReadFieldSetting(value, *binding, at, *this, diagnostics_, setting)) out.push_back(std::move(setting));
        }
        // Set in the order the class declares its fields, whatever the file's order, so a
        // setter may rely on the fields declared before it (the bindings are one array).
        std::stable_sort(out.begin(), out.end(), [](const FieldSetting& a, const FieldSetting& b) {
            // std::less gives a total order over pointers even where the built-in comparison does
            // not promise one.
            return std::less<const FieldBinding*>()(a.binding, b.binding);
        });
    }

    // Resolves each override to a node address below the template's root plus a component index,
    // then reads its fields against that component's type. An entry that cannot be resolved is
    // reported and dropped, and the next one is still read.
    void ReadOverrides(const PendingOverrides& pending) {
        const json& overrides = *pending.overrides;
        if (!overrides.is_array()) return Error(pending.path, std::string("expected an array of overrides, found ") + JsonKindName(overrides));
        const NodeDescription& root = pending.instance->instanceOf->Root();
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            const json& entry = overrides[i];
            const std::string at = JsonPathJoin(pending.path, i);
            if (!entry.is_object()) {
                Error(at, std::string("expected an override {\"node\", \"component\", \"fields\"}, found ") + JsonKindName(entry));
                continue;
            }
            CheckKeys(entry, at, {"node", "component", "fields"}, "an override");
            OverrideDescription override;
            std::string nodePath;
            // A missing or empty "node" means the template's root itself, for which override.node
            // stays empty.
            const NodeDescription* target = &root;
            if (ReadString(entry, "node", at, nodePath) && !nodePath.empty()) {
                std::string why;
                // The path starts below the root: for a hand under an arm under the root it is
                // "arm/hand", without the root's name.
                if (!Walk(root.children, nodePath, "under the template's root", override.node, why)) {
                    Error(JsonPathJoin(at, "node"), why);
                    continue;
                }
                for (std::uint32_t index : override.node) target = &ChildrenOf(*target)[index];
            }
            std::string typeName;
            if (!ReadString(entry, "component", at, typeName)) {
                if (!entry.contains("component")) Error(at, "an override needs a \"component\"");
                continue;
            }
            const auto& components = ComponentsOf(*target);
            override.component = -1;
            // Stops at the first match, so with two components of one type on a node an override
            // reaches the earlier one. The null test passes over components whose type was not
            // found.
            for (std::size_t c = 0; c < components.size() && override.component < 0; ++c) {
                if (components[c].type && components[c].type->Name() == typeName) override.component = static_cast<int>(c);
            }
            if (override.component < 0) {
                Error(JsonPathJoin(at, "component"), "node \"" + (nodePath.empty() ? target->name : nodePath) + "\" of template \"" +
                                                         pending.instance->instanceOf->Name() + "\" has no " + typeName + " component");
                continue;
            }
            auto fields = entry.find("fields");
            if (fields == entry.end()) {
                Error(at, "an override needs \"fields\"");
                continue;
            }
            // The search above accepted only a component with a type, so the dereference holds.
            // Fields that fail are left out, and the override is kept with the others.
            ReadFields(*fields, JsonPathJoin(at, "fields"), *components[static_cast<std::size_t>(override.component)].type, override.fields);
            pending.instance->overrides.push_back(std::move(override));
        }
    }

    // Follows a slash-separated path of names, adding one index per name to address. For
    // "arm/hand", the first round takes "arm" and goes on behind the slash at 3 with start 4; the
    // second takes "hand", finds no further slash and returns true. A leading, trailing or doubled
    // slash gives an empty name and is refused. After a failure address may still hold the part
    // that matched.
    static bool Walk(const std::vector<NodeDescription>& top, const std::string& path, const std::string& topName,
                     NodeAddress& address, std::string& why) {
        address.clear();
        if (path.empty()) {
            why = "empty node path";
            return false;
        }
        const std::vector<NodeDescription>* level = &top;
        std::string where = topName;
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (name.empty()) {
                why = "empty name in node path \"" + path + "\"";
                return false;
            }
            int found = -1;
            int matches = 0;
            // Goes through all the siblings instead of stopping at the first hit, because a name
            // shared by two of them must be refused and the message tells how many there are.
            for (std::size_t i = 0; i < level->size(); ++i) {
                if ((*level)[i].name != name) continue;
                if (found < 0) found = static_cast<int>(i);
                ++matches;
            }
            if (matches != 1) {
                why = matches == 0 ? "no node \"" + name + "\" " + where + " (path \"" + path + "\")"
                                   : "node path \"" + path + "\" is ambiguous: " + std::to_string(matches) + " nodes named \"" + name + "\" " + where;
                return false;
            }
            address.push_back(static_cast<std::uint32_t>(found));
            const NodeDescription& node = (*level)[static_cast<std::size_t>(found)];
            if (slash == std::string::npos) return true;
            // Steps through ChildrenOf, so the next name may lie inside an instanced template.
            level = &ChildrenOf(node);
            where = "under \"" + path.substr(0, slash) + "\"";
            start = slash + 1;
        }
    }

    const ComponentRegistry& registry_;
    TemplateSource& templates_;
    Diagnostics& diagnostics_;
    std::vector<NodeDescription>& tops_;
    std::vector<PendingFields> pendingFields_;
    std::vector<PendingOverrides> pendingOverrides_;
};

// A wrong outer shape or type ends the reading, since the rest would only give misleading faults.
// Unknown keys are reported but still return true, so the contents get checked in the same run.
bool CheckDocument(const json& document, const char* type, std::initializer_list<const char*> keys, Diagnostics& diagnostics) {
    if (!document.is_object()) {
        diagnostics.Error("", std::string("expected an object with \"type\": \"") + type + "\", found " + JsonKindName(document));
        return false;
    }
    if (DocumentType(document) != type) {
        diagnostics.Error("/type", std::string("expected \"") + type + "\"");
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        bool known = false;
        for (const char* name : keys) known = known || key == name;
        if (!known) diagnostics.Error(JsonPathJoin("", key), "unknown key \"" + key + "\"; a " + type + " file has " + JoinNames(keys));
    }
    return true;
}

}  // namespace

// Gives an empty string for a document that is no object or lacks a string "type", so callers can
// compare the result without testing the shape first.
std::string DocumentType(const json& document) {
    if (!document.is_object()) return {};
    auto type = document.find("type");
    return type != document.end() && type->is_string() ? type->get<std::string>() : std::string();
}

void ParseSceneDocument(const json& document, const ComponentRegistry& registry, TemplateSource& templates,
                        Diagnostics& diagnostics, std::string& name, std::vector<NodeDescription>& roots) {
    if (!CheckDocument(document, "scene", {"type", "name", "nodes"}, diagnostics)) return;
    // The name is optional: if it is missing or of the wrong kind, the caller's value stays and
    // the nodes are still read.
    if (auto member = document.find("name"); member != document.end()) {
        if (member->is_string()) name = member->get<std::string>();
        else diagnostics.Error("/name", std::string("expected a string, found ") + JsonKindName(*member));
    }
    auto nodes = document.find("nodes");
    if (nodes == document.end() || !nodes->is_array()) {
        diagnostics.Error("/nodes", nodes == document.end() ? "a scene needs \"nodes\", an array of root nodes" : "expected an array of root nodes");
        return;
    }
    // Pairs each node with its JSON path, such as /nodes/0, for the messages. The pointers lead
    // into document, which therefore has to stay unchanged until Run returns.
    std::vector<std::pair<const json*, std::string>> tops;
    for (std::size_t i = 0; i < nodes->size(); ++i) tops.emplace_back(&(*nodes)[i], JsonPathJoin("/nodes", i));
    Parser(registry, templates, diagnostics, roots).Run(tops, true);
}

void ParseTemplateDocument(const json& document, const ComponentRegistry& registry, TemplateSource& templates,
                           Diagnostics& diagnostics, NodeDescription& root) {
    if (!CheckDocument(document, "template", {"type", "name", "root"}, diagnostics)) return;
    auto rootNode = document.find("root");
    if (rootNode == document.end()) {
        diagnostics.Error("/root", "a template needs a \"root\" node");
        return;
    }
    std::vector<NodeDescription> tops;
    Parser(registry, templates, diagnostics, tops).Run({{&*rootNode, "/root"}}, false);
    // Run adds a slot for each node it is given, even a faulty one, so front exists here. The
    // parser was a temporary and is gone by now, so no queued pointer is left to dangle when the
    // node moves.
    root = std::move(tops.front());
}

}  // namespace engine
