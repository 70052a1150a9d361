#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// The class whose FieldTable a DescribeFields function takes: the class itself, or the
/// base it inherits DescribeFields from.
template <class F>
struct DescribedClass;
template <class B>
struct DescribedClass<void (*)(FieldTable<B>&)> {
    using Type = B;
};

/// A component class known by name: how to add one to a node, its scene-set fields and
/// the operations scene-wired events may call. Owned by its registry.
class ComponentType {
public:
    const std::string& Name() const { return name_; }
    const std::type_info& Class() const { return *class_; }
    const std::vector<FieldBinding>& Fields() const { return fields_; }
    const std::vector<ComponentMethod>& Methods() const { return methods_; }
    /// nullptr when the class declares no field or operation of that name.
    const FieldBinding* FindField(std::string_view name) const;
    const ComponentMethod* FindMethod(std::string_view name) const;
    /// True when a component of this class is what `handleType` (a ComponentRef) accepts.
    bool IsA(const FieldType& handleType) const { return handleType.accepts(*prototype_); }
    /// Adds a default-constructed component of this class to `node`.
    Component* AddTo(Node& node) const { return add_(node); }

private:
    friend class ComponentRegistry;
    ComponentType() = default;

    std::string name_;
    const std::type_info* class_ = nullptr;
    std::vector<FieldBinding> fields_;
    std::vector<ComponentMethod> methods_;
    Component* (*add_)(Node&) = nullptr;
    // A detached instance, never added to a node: answers IsA without a live component.
    std::unique_ptr<Component> prototype_;
};

/// Component classes by the names files use for them. Each layer registers its own
/// classes (e.g. RegisterUiComponents); the program registers every layer once at start.
/// Types stay valid as long as the registry.
class ComponentRegistry {
public:
    /// Registers T (default-constructible) under `name`, with the fields of its
    /// DescribeFields when it has one (inherited or its own). One T is constructed here and
    /// kept detached, so T's constructor must not reach for a node or the world.
    /// Registering a name twice is a programmer error.
    template <class T>
        requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
    void Register(std::string name) {
        auto type = std::unique_ptr<ComponentType>(new ComponentType());
        type->name_ = std::move(name);
        type->class_ = &typeid(T);
        type->add_ = [](Node& node) -> Component* { return node.AddComponent<T>(); };
        type->prototype_ = std::make_unique<T>();
        if constexpr (requires { &T::DescribeFields; }) {
            using Described = typename DescribedClass<decltype(&T::DescribeFields)>::Type;
            static_assert(std::is_base_of_v<Described, T>, "DescribeFields must take a FieldTable of the class or a base");
            FieldTable<Described> table;
            T::DescribeFields(table);
            type->fields_ = std::move(table.Fields());
            type->methods_ = std::move(table.Methods());
        }
        Add(std::move(type));
    }

    /// nullptr when no class has that name.
    const ComponentType* Find(std::string_view name) const;
    /// The registered name of a class, or its C++ name when it is not registered (an
    /// abstract base, say); for messages.
    std::string ClassName(const std::type_info& type) const;
    /// Every registered name, sorted.
    std::vector<std::string> Names() const;
    const std::vector<std::unique_ptr<ComponentType>>& Types() const { return types_; }

    /// The program's registry, which check-scene and the default loaders use. Filled at
    /// start by the program; tests build their own.
    static ComponentRegistry& Global();

private:
    void Add(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> types_;
};

}  // namespace engine
