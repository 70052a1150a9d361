#pragma once
// Reads one field value from JSON against the field's declared type. Internal to
// engine/data.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/LoadError.h"
#include "engine/data/SceneDescription.h"

namespace engine {

/// Answers the questions a value's references ask about the file being read.
class ReferenceScope {
public:
    virtual ~ReferenceScope() = default;
    /// The node at a '/'-separated path of names from the file's top; false with `why`.
    virtual bool FindNode(const std::string& path, NodeAddress& address, std::string& why) const = 0;
    /// The components of a node found by FindNode, in order.
    virtual const std::vector<ComponentDescription>& ComponentsAt(const NodeAddress& address) const = 0;
    /// A template named by a field; nullptr with `why`.
    virtual std::shared_ptr<const DataTemplate> FindTemplate(const std::string& name, std::string& why) = 0;
    virtual const ComponentRegistry& Registry() const = 0;
};

/// Reads `json` as a value of `binding`'s type into a setting; reports every fault found
/// under `path` and returns false when there was any.
bool ReadFieldSetting(const nlohmann::json& json, const FieldBinding& binding, const std::string& path,
                      ReferenceScope& scope, Diagnostics& diagnostics, FieldSetting& setting);

}  // namespace engine
