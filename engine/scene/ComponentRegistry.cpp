/*
 * Looks up component types, and the fields and methods within them, by scanning for an equal name.
 * The Register template in the header builds a complete ComponentType and passes it to Add, which
 * takes ownership. Types sit behind unique_ptr, so pointers from Find survive later registrations
 * growing the vector.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>

namespace engine {

const FieldBinding* ComponentType::FindField(std::string_view name) const {
    for (const FieldBinding& field : fields_) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

const ComponentMethod* ComponentType::FindMethod(std::string_view name) const {
    for (const ComponentMethod& method : methods_) {
        if (method.name == name) return &method;
    }
    return nullptr;
}

void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    assert(!Find(type->Name()) && "a component name is registered twice; is a layer registered twice?");
#ifndef NDEBUG
    // Compares each field with those before it: three fields give the pairs (1,0), (2,0) and
    // (2,1). The loop exists only to feed the assert, so release builds drop it.
    for (std::size_t i = 0; i < type->Fields().size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            assert(type->Fields()[i].name != type->Fields()[j].name && "DescribeFields names a field twice");
        }
    }
#endif
    types_.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& type : types_) {
        if (type->Name() == name) return type.get();
    }
    return nullptr;
}

std::string ComponentRegistry::ClassName(const std::type_info& type) const {
    for (const auto& registered : types_) {
        // Matches the exact class, so a derived class is not reported under its registered base.
        if (registered->Class() == type) return registered->Name();
    }
    int status = 0;
    // The demangler allocates with malloc, hence std::free. On failure it returns null, which free
    // accepts, and the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& type : types_) names.push_back(type->Name());
    std::sort(names.begin(), names.end());
    return names;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace engine
