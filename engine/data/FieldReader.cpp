/*
 * Turns one JSON value into a field setting by walking the field's declared type and the value
 * together, checking as it goes. ReadFieldSetting makes a fresh ValueReader for the field; Read
 * picks a reader by kind, and lists and records call Read again for their parts. Plain values land
 * in the FieldValue tree, while node, component and template references are looked up through the
 * ReferenceScope and appended to the setting, tagged with their place in that tree. Faults go to
 * Diagnostics under their own path and make the result false, but sibling parts are still read, so
 * one pass can report several. After a failure the setting may be partly filled.
 */
#include "engine/data/FieldReader.h"

#include <climits>
#include <cstdio>

#include "engine/data/DataTemplate.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

// As a designer types them: 2147483647, 0.05, -1 (a float field holds about 7 digits).
std::string NumberText(double number, bool whole) {
    char text[48];
    // Limits and int values reach here as doubles, so whole ones are printed without a fraction or
    // exponent; "%.7g" would turn 2147483647 into 2.147484e+09.
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.7g", number);
    return text;
}

// Reads a single field. The scope, diagnostics and setting are held by reference and must outlive
// the reader.
class ValueReader {
public:
    ValueReader(ReferenceScope& scope, Diagnostics& diagnostics, FieldSetting& setting)
        : scope_(scope), diagnostics_(diagnostics), setting_(setting) {}

    // Writes the member of `out` that suits the kind. Node, component and template references
    // leave `out` alone and go to setting_ instead; calls use both. `out` may already be written
    // when the result is false, for instance by an integer that parsed but is out of range.
    bool Read(const json& value, const FieldType& type, const std::string& path, FieldValue& out) {
        switch (type.kind) {
            case FieldKind::Int: return ReadInt(value, path, out.integer) && InRange(type, out.integer, true, path);
            case FieldKind::Float: return ReadFloat(value, path, out.number) && InRange(type, out.number, false, path);
            case FieldKind::Bool:
                if (!value.is_boolean()) return Expected(path, "true or false", value);
                out.boolean = value.get<bool>();
                return true;
            case FieldKind::String:
                if (!value.is_string()) return Expected(path, "a string", value);
                out.text = value.get<std::string>();
                return true;
            case FieldKind::Vec2: return ReadVector(value, 2, 2, path, out.vector);
            case FieldKind::Vec3: return ReadVector(value, 3, 3, path, out.vector);
            case FieldKind::Colour: return ReadColour(value, path, out.vector);
            case FieldKind::Enum: return ReadEnum(value, type, path, out.integer);
            case FieldKind::List: return ReadList(value, *type.element, path, out);
            case FieldKind::NodeRef:
            case FieldKind::ComponentRef: return ReadReference(value, type, path);
            case FieldKind::TemplateRef: return ReadTemplate(value, path);
            case FieldKind::Calls: return ReadCalls(value, path, out);
            case FieldKind::Record: return ReadRecord(value, type, path, out);
        }
        return false;
    }

private:
    // Returns false so that a caller can report and give up in one return statement.
    bool Fail(const std::string& path, std::string message) {
        diagnostics_.Error(path, std::move(message));
        return false;
    }
    bool Expected(const std::string& path, const std::string& what, const json& found) {
        return Fail(path, "expected " + what + ", found " + JsonKindName(found));
    }

    bool ReadInt(const json& value, const std::string& path, int& out) {
        // Unsigned numbers are checked before any signed conversion: 18446744073709551615 read as
        // a signed 64-bit value would wrap to -1 and pass the range test below.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return Fail(path, "integer out of range");
            out = static_cast<int>(value.get<std::uint64_t>());
            return true;
        }
        // A number written with a fraction or exponent, such as 3.0, is stored by the JSON library
        // as floating point, so it is refused here even when its value is whole.
        if (!value.is_number_integer()) return Expected(path, "an integer", value);
        const std::int64_t number = value.get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX) return Fail(path, "integer out of range");
        out = static_cast<int>(number);
        return true;
    }

    bool InRange(const FieldType& type, double number, bool whole, const std::string& path) {
        // A float field holds the limits as floats too: 0.01 typed in a file is 0.01f, just below 0.01.
        const auto limit = [whole](double end) { return whole ? end : static_cast<double>(static_cast<float>(end)); };
        // Both ends are inclusive. Rounding the limits matters at the top too: 0.1f is slightly
        // above 0.1, so a maximum of 0.1 compared as a double would refuse a typed 0.1.
        if (!type.bounded || (number >= limit(type.minimum) && number <= limit(type.maximum))) return true;
        return Fail(path, std::string("expected ") + (whole ? "a whole number" : "a number") + " from " +
                              NumberText(type.minimum, whole) + " to " + NumberText(type.maximum, whole) + ", found " +
                              NumberText(number, whole));
    }

    bool ReadFloat(const json& value, const std::string& path, float& out) {
        if (!value.is_number()) return Expected(path, "a number", value);
        if (!JsonToFloat(value, out)) return Fail(path, "number out of range");
        return true;
    }

    // Accepts from minSize to maxSize numbers and writes only as many components of `out` as the
    // array has; the rest keep what the caller put there.
    bool ReadVector(const json& value, std::size_t minSize, std::size_t maxSize, const std::string& path, glm::vec4& out) {
        const std::string what = minSize == maxSize ? "an array of " + std::to_string(minSize) + " numbers"
                                                    : "an array of " + std::to_string(minSize) + " or " + std::to_string(maxSize) + " numbers";
        if (!value.is_array() || value.size() < minSize || value.size() > maxSize) {
            return value.is_array() ? Fail(path, "expected " + what + ", found " + std::to_string(value.size()))
                                    : Expected(path, what, value);
        }
        bool ok = true;
        // ReadFloat stands left of `&& ok` so that it runs for every element; the other way round,
        // the first bad number would hide faults in later ones.
        for (std::size_t i = 0; i < value.size(); ++i) ok = ReadFloat(value[i], JsonPathJoin(path, i), out[static_cast<int>(i)]) && ok;
        return ok;
    }

    bool ReadColour(const json& value, const std::string& path, glm::vec4& out) {
        // Starts from opaque white so that alpha stays 1 when the value gives only three channels,
        // as "#RRGGBB" or [r, g, b].
        out = glm::vec4(1.0f);
        if (!value.is_string()) {
            if (value.is_array()) return ReadVector(value, 3, 4, path, out);
            return Expected(path, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] from 0 to 1)", value);
        }
        const std::string& text = value.get_ref<const std::string&>();
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        // All digits are checked before any channel is written, so the -1 that hex gives for a bad
        // character cannot reach the arithmetic below. Text of the wrong shape skips this loop and
        // gets the message after it.
        for (std::size_t i = 1; shaped && i < text.size(); ++i) {
            if (hex(text[i]) < 0) return Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits");
        }
        if (!shaped) return Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Two digits make one channel, starting after the '#'. "#FF8000" has 7 characters, so
        // channels 0 to 2 are read: FF is 255 and gives 1.0, 80 is 8 * 16 + 0 = 128 and gives
        // about 0.502, 00 gives 0.
        for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
            const int byte = hex(text[1 + channel * 2]) * 16 + hex(text[2 + channel * 2]);
            out[static_cast<int>(channel)] = static_cast<float>(byte) / 255.0f;
        }
        return true;
    }

    // Names must match exactly, including case. What is stored is the number paired with the name,
    // not its position in the list.
    bool ReadEnum(const json& value, const FieldType& type, const std::string& path, int& out) {
        std::string names;
        for (const auto& [name, number] : type.enumValues) names += (names.empty() ? "" : ", ") + name;
        if (!value.is_string()) return Expected(path, "one of " + names, value);
        for (const auto& [name, number] : type.enumValues) {
            if (name == value.get_ref<const std::string&>()) {
                out = number;
                return true;
            }
        }
        return Fail(path, "unknown name \"" + value.get<std::string>() + "\"; expected one of " + names);
    }

    bool ReadRecord(const json& value, const FieldType& type, const std::string& path, FieldValue& out) {
        std::string names;
        for (const auto& member : type.members) names += (names.empty() ? "" : ", ") + member.first;
        if (!value.is_object()) return Expected(path, "an object with any of " + names, value);
        bool ok = true;
        for (const auto& [key, ignored] : value.items()) {
            bool known = false;
            for (const auto& member : type.members) known = known || member.first == key;
            // An unknown key is reported but does not stop the read, so the known members are
            // still checked.
            if (!known) ok = Fail(JsonPathJoin(path, key), "unknown member; expected one of " + names);
        }
        // Items follow the order of the type's members, not the order of keys in the file, so
        // index i means the same member in every value of this type.
        out.items.resize(type.members.size());
        for (std::size_t i = 0; i < type.members.size(); ++i) {
            const auto& [name, memberType] = type.members[i];
            const auto found = value.find(name);
            if (found == value.end()) {
                // Leaving a member out is not a fault; its slot stays in place, marked as not
                // present, so later members keep their index.
                out.items[i].present = false;
                continue;
            }
            // The index is pushed around the nested Read so that a reference found inside records
            // where it sits. Push and pop must stay paired, or later siblings would be tagged with
            // the wrong place.
            item_.push_back(static_cast<std::uint32_t>(i));
            ok = Read(*found, *memberType, JsonPathJoin(path, name), out.items[i]) && ok;
            item_.pop_back();
        }
        return ok;
    }

    bool ReadList(const json& value, const FieldType& element, const std::string& path, FieldValue& out) {
        if (!value.is_array()) return Expected(path, "an array", value);
        // Sized once before the loop, so the reference to out.items[i] handed to Read stays valid
        // while deeper levels fill their own items.
        out.items.resize(value.size());
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            item_.push_back(static_cast<std::uint32_t>(i));
            ok = Read(value[i], element, JsonPathJoin(path, i), out.items[i]) && ok;
            item_.pop_back();
        }
        return ok;
    }

    bool FindNode(const json& value, const std::string& path, NodeAddress& address) {
        std::string why;
        if (scope_.FindNode(value.get<std::string>(), address, why)) return true;
        return Fail(path, why);
    }

    bool ReadReference(const json& value, const FieldType& type, const std::string& path) {
        // Null is a valid "points at nothing": it succeeds and adds no entry, so a reader of the
        // setting finds no reference for this item.
        if (value.is_null()) return true;
        const bool isNode = type.kind == FieldKind::NodeRef;
        if (!value.is_string()) return Expected(path, isNode ? "a node path or null" : "the path of a node with the component, or null", value);
        // Component -1 means the node itself; for a component reference it also marks "not found
        // yet" until the search below sets an index.
        ReferenceSlot slot{item_, {}, -1};
        if (!FindNode(value, path, slot.node)) return false;
        if (!isNode) {
            const auto& components = scope_.ComponentsAt(slot.node);
            // The first component that satisfies IsA wins, in the node's own order: if indexes 1
            // and 2 both fit, 1 is stored. Entries without a type are passed over.
            for (std::size_t i = 0; i < components.size() && slot.component < 0; ++i) {
                if (components[i].type && components[i].type->IsA(type)) slot.component = static_cast<int>(i);
            }
            if (slot.component < 0) {
                return Fail(path, "node \"" + value.get<std::string>() + "\" has no " +
                                      scope_.Registry().ClassName(*type.componentClass) + " component");
            }
        }
        setting_.references.push_back(std::move(slot));
        return true;
    }

    bool ReadTemplate(const json& value, const std::string& path) {
        if (value.is_null()) return true;
        if (!value.is_string()) return Expected(path, "a template name or null", value);
        std::string why;
        std::shared_ptr<const DataTemplate> target = scope_.FindTemplate(value.get<std::string>(), why);
        if (!target) return Fail(path, why);
        // Only the lookup by name is checked here; nothing inside the template is examined.
        setting_.templates.push_back({item_, target});
        return true;
    }

    bool ReadCalls(const json& value, const std::string& path, FieldValue& out) {
        if (!value.is_array()) return Expected(path, "an array of calls {\"node\", \"component\", \"call\"}", value);
        out.items.resize(value.size());
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            item_.push_back(static_cast<std::uint32_t>(i));
            ok = ReadCall(value[i], JsonPathJoin(path, i), out.items[i]) && ok;
            item_.pop_back();
        }
        return ok;
    }

    // Fills out.method with the operation and adds a reference for its target; the two belong
    // together through the call's index in item_. Unlike lists and records, a call stops at its
    // first fault, since each step needs the one before.
    bool ReadCall(const json& value, const std::string& path, FieldValue& out) {
        if (!value.is_object()) return Expected(path, "a call {\"node\", \"component\", \"call\"}", value);
        for (const auto& [key, member] : value.items()) {
            if (key != "node" && key != "component" && key != "call") {
                return Fail(JsonPathJoin(path, key), "unknown key; a call has \"node\", \"component\" and \"call\"");
            }
        }
        // Must come before the lookups below: indexing a const JSON object with an absent key is
        // not allowed, and get_ref throws when the value is not a string.
        for (const char* key : {"node", "component", "call"}) {
            auto member = value.find(key);
            if (member == value.end() || !member->is_string()) {
                return Fail(JsonPathJoin(path, key), member == value.end() ? "missing" : "expected a string");
            }
        }
        ReferenceSlot slot{item_, {}, -1};
        if (!FindNode(value["node"], JsonPathJoin(path, "node"), slot.node)) return false;
        const std::string& typeName = value["component"].get_ref<const std::string&>();
        const auto& components = scope_.ComponentsAt(slot.node);
        for (std::size_t i = 0; i < components.size() && slot.component < 0; ++i) {
            // Compares the type's exact name, where a component reference goes by IsA. With two
            // components of the same type on the node, the first is the one called.
            if (components[i].type && components[i].type->Name() == typeName) slot.component = static_cast<int>(i);
        }
        if (slot.component < 0) {
            return Fail(JsonPathJoin(path, "component"), "node \"" + value["node"].get<std::string>() + "\" has no " + typeName + " component");
        }
        const ComponentType& type = *components[static_cast<std::size_t>(slot.component)].type;
        out.method = type.FindMethod(value["call"].get_ref<const std::string&>());
        if (!out.method) {
            std::string methods;
            for (const ComponentMethod& method : type.Methods()) methods += (methods.empty() ? "" : ", ") + method.name;
            return Fail(JsonPathJoin(path, "call"), typeName + " has no operation \"" + value["call"].get<std::string>() +
                                                        "\" callable from scenes" + (methods.empty() ? "" : "; it has " + methods));
        }
        // Added only once node, component and operation are all found, so a failed call leaves no
        // reference behind.
        setting_.references.push_back(std::move(slot));
        return true;
    }

    ReferenceScope& scope_;
    Diagnostics& diagnostics_;
    FieldSetting& setting_;
    // Indexes leading from the field's own value to the part being read; empty at the top. For
    // element 2 of a list that is member 1 of a record it holds {1, 2}. Each slot takes a copy.
    std::vector<std::uint32_t> item_;
};

}  // namespace

bool ReadFieldSetting(const json& json, const FieldBinding& binding, const std::string& path, ReferenceScope& scope,
                      Diagnostics& diagnostics, FieldSetting& setting) {
    // The setting keeps the binding's address, so the binding must live as long as the setting
    // uses it.
    setting.binding = &binding;
    // References and templates are appended without clearing, so the setting should arrive without
    // entries from an earlier read.
    ValueReader reader(scope, diagnostics, setting);
    return reader.Read(json, binding.type, path, setting.value);
}

}  // namespace engine
