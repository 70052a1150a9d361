#pragma once
// Scene-set fields of components. Each component class declares once, beside the class,
// which of its members a scene or template file may set and under which names; the scene
// loader (engine/data) reads the values from files, checks them against these declarations
// and sets them before the component's OnCreate. Nothing here knows the file format, so
// every layer (physics, UI, the game) declares fields without depending on the loader.
//
// Example:
//
//   // game/kitchen/PizzaMaker.h
//   class PizzaMaker final : public engine::Component {
//   public:
//       enum class Mode { Auto, Manual };
//       static void DescribeFields(engine::FieldTable<PizzaMaker>& fields);
//       void ServeNow();
//   private:
//       int MaxPizzaInOneLine = 6;                    // "MaxPizzaInOneLine": 8
//       float bakeSeconds = 1.5f;
//       Mode mode = Mode::Auto;                       // "mode": "Manual"
//       std::vector<glm::vec3> slots;                 // "slots": [[0, 0, 1], [0, 0, 2]]
//       engine::Handle<engine::Node> PizzaPosition1;  // "PizzaPosition1": "Kitchen/Maker/Line1"
//       engine::Handle<DiningTable> table;            // "table": "Hall/Table1" (its DiningTable)
//       engine::TemplateRef pizza;                    // "pizza": "Pizza" (a template's name)
//       engine::Event OnBaked;                        // "OnBaked": [{"node": "Hall/Table1",
//                                                     //   "component": "DiningTable", "call": "Wake"}]
//   };
//   // Found by argument-dependent lookup; a nested enum declares it as a friend in the class.
//   inline engine::EnumNames<PizzaMaker::Mode> FieldEnumNames(PizzaMaker::Mode) {
//       return {{"Auto", PizzaMaker::Mode::Auto}, {"Manual", PizzaMaker::Mode::Manual}};
//   }
//
//   // game/kitchen/PizzaMaker.cpp
//   void PizzaMaker::DescribeFields(engine::FieldTable<PizzaMaker>& fields) {
//       fields.Add("MaxPizzaInOneLine", &PizzaMaker::MaxPizzaInOneLine)
//           .Range(1, 100)                                  // the files' values must lie in 1..100
//           .Add("bakeSeconds", &PizzaMaker::SetBakeSeconds)   // a setter that checks its value
//           .Add("mode", &PizzaMaker::mode)
//           .Add("slots", &PizzaMaker::slots)
//           .Add("PizzaPosition1", &PizzaMaker::PizzaPosition1)
//           .Add("table", &PizzaMaker::table)
//           .Add("pizza", &PizzaMaker::pizza)
//           .Add("OnBaked", &PizzaMaker::OnBaked)
//           .Method("ServeNow", &PizzaMaker::ServeNow);       // callable from scene-wired events
//   }
//
//   // once per program, with the other components of the subsystem:
//   registry.Register<PizzaMaker>("PizzaMaker");
//
// A class derived from another component starts its table with fields.Inherit<Base>().
// Fields are set in the order they are declared here, whatever the order in the file, so a
// setter may rely on the fields declared before it.
// Kinds: int, float, bool, std::string, glm::vec2, glm::vec3, glm::vec4 (a colour, RGBA
// 0..1), enumerations by name, std::vector of any kind (nested too), Handle<Node>,
// Handle<SomeComponent>, TemplateRef, Event (a list of calls that replaces the event's
// listeners) and plain records that declare their members with DescribeRecord.
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {

class Component;
class Node;
class Template;

/// A scene-set reference to an object template. Shared so that a component keeps its
/// template usable for as long as it holds it, even if the library that loaded it goes.
using TemplateRef = std::shared_ptr<const Template>;

/// The names an enumeration accepts in files, with their values; see FieldEnumNames.
template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

/// What a field holds: one per supported member type (see the list above).
enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Colour, Enum, List, NodeRef, ComponentRef, TemplateRef, Calls, Record };

/// The type of a scene-set field, as the loader checks values against it.
struct FieldType {
    FieldType() = default;
    explicit FieldType(FieldKind fieldKind) : kind(fieldKind) {}

    FieldKind kind = FieldKind::Int;
    /// Enum: accepted names and their values, in declaration order.
    std::vector<std::pair<std::string, int>> enumValues;
    /// List: the type of every element.
    std::shared_ptr<const FieldType> element;
    /// Record: its members' names and types, in declaration order.
    std::vector<std::pair<std::string, std::shared_ptr<const FieldType>>> members;
    /// ComponentRef: the handle's class, and the test that a component is of that class.
    const std::type_info* componentClass = nullptr;
    bool (*accepts)(const Component&) = nullptr;
    /// Int and Float: the values a file may give, both ends included, when `bounded`.
    bool bounded = false;
    double minimum = 0.0;
    double maximum = 0.0;
};

/// Bounds a numeric field type to [minimum, maximum]; see FieldTable::Range.
inline void BoundFieldType(FieldType& type, double minimum, double maximum) {
    assert((type.kind == FieldKind::Int || type.kind == FieldKind::Float) && "Range() follows the Add() of an int or float field");
    assert(minimum <= maximum && "Range(minimum, maximum) with the ends swapped");
    type.bounded = true;
    type.minimum = minimum;
    type.maximum = maximum;
}

/// An operation of a component that scene-wired events may call.
struct ComponentMethod {
    std::string name;
    std::function<void(Component&)> invoke;
};

/// A value read from a file, with its references already resolved to live objects. Only
/// the members of the field's kind are meaningful.
struct FieldValue {
    bool boolean = false;
    int integer = 0;                          // Int; Enum: the enumerator's value
    float number = 0.0f;                      // Float
    std::string text;                         // String
    glm::vec4 vector{0.0f};                   // Vec2 (xy), Vec3 (xyz), Colour (rgba)
    std::vector<FieldValue> items;            // List elements; Calls: one item per call; Record: one per member
    bool present = true;                      // a Record member: whether the file set it
    Node* node = nullptr;                     // NodeRef (nullptr: none)
    Component* component = nullptr;           // ComponentRef; a Calls item: the target
    const ComponentMethod* method = nullptr;  // a Calls item: what to call on the target
    TemplateRef templateRef;                  // TemplateRef (empty: none)
};

/// One named scene-set field: its type and how to store a value into a component.
struct FieldBinding {
    std::string name;
    FieldType type;
    std::function<void(Component&, const FieldValue&)> assign;
};

/// Always false: lets the primary FieldTraits fail only when it is instantiated.
template <class>
inline constexpr bool UnsupportedFieldType = false;

/// How a member type maps to a field kind. Specialised for every supported kind; using any
/// other member type in FieldTable::Add fails to compile with the message below.
template <class T>
struct FieldTraits {
    static_assert(UnsupportedFieldType<T>, "this member type cannot be set from a scene; see ComponentFields.h");
};

/// Shared by the value kinds: assigning a value is reading it.
template <class T>
struct ValueFieldTraits {
    static void Assign(T& target, const FieldValue& value) { target = FieldTraits<T>::Read(value); }
};

template <>
struct FieldTraits<int> : ValueFieldTraits<int> {
    static FieldType Type() { return FieldType(FieldKind::Int); }
    static int Read(const FieldValue& value) { return value.integer; }
};
template <>
struct FieldTraits<float> : ValueFieldTraits<float> {
    static FieldType Type() { return FieldType(FieldKind::Float); }
    static float Read(const FieldValue& value) { return value.number; }
};
template <>
struct FieldTraits<bool> : ValueFieldTraits<bool> {
    static FieldType Type() { return FieldType(FieldKind::Bool); }
    static bool Read(const FieldValue& value) { return value.boolean; }
};
template <>
struct FieldTraits<std::string> : ValueFieldTraits<std::string> {
    static FieldType Type() { return FieldType(FieldKind::String); }
    static std::string Read(const FieldValue& value) { return value.text; }
};
template <>
struct FieldTraits<glm::vec2> : ValueFieldTraits<glm::vec2> {
    static FieldType Type() { return FieldType(FieldKind::Vec2); }
    static glm::vec2 Read(const FieldValue& value) { return {value.vector.x, value.vector.y}; }
};
template <>
struct FieldTraits<glm::vec3> : ValueFieldTraits<glm::vec3> {
    static FieldType Type() { return FieldType(FieldKind::Vec3); }
    static glm::vec3 Read(const FieldValue& value) { return {value.vector.x, value.vector.y, value.vector.z}; }
};
template <>
struct FieldTraits<glm::vec4> : ValueFieldTraits<glm::vec4> {
    static FieldType Type() { return FieldType(FieldKind::Colour); }
    static glm::vec4 Read(const FieldValue& value) { return value.vector; }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldTraits<E> : ValueFieldTraits<E> {
    static FieldType Type() {
        FieldType type(FieldKind::Enum);
        for (const auto& [name, value] : FieldEnumNames(E{})) type.enumValues.emplace_back(name, static_cast<int>(value));
        return type;
    }
    static E Read(const FieldValue& value) { return static_cast<E>(value.integer); }
};

template <class T>
struct FieldTraits<std::vector<T>> : ValueFieldTraits<std::vector<T>> {
    static FieldType Type() {
        FieldType type(FieldKind::List);
        type.element = std::make_shared<const FieldType>(FieldTraits<T>::Type());
        return type;
    }
    static std::vector<T> Read(const FieldValue& value) {
        std::vector<T> items;
        items.reserve(value.items.size());
        for (const FieldValue& item : value.items) {
            // Text is copied straight into its place rather than through a temporary (the
            // names of a customer's animation clips and model variants, at every arrival).
            if constexpr (std::is_same_v<T, std::string>) items.emplace_back(item.text);
            else items.push_back(FieldTraits<T>::Read(item));
        }
        return items;
    }
};

template <>
struct FieldTraits<Handle<Node>> : ValueFieldTraits<Handle<Node>> {
    static FieldType Type() { return FieldType(FieldKind::NodeRef); }
    static Handle<Node> Read(const FieldValue& value) { return Handle<Node>(value.node); }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Handle<T>> : ValueFieldTraits<Handle<T>> {
    static FieldType Type() {
        FieldType type(FieldKind::ComponentRef);
        type.componentClass = &typeid(T);
        type.accepts = [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; };
        return type;
    }
    static Handle<T> Read(const FieldValue& value) { return Handle<T>(dynamic_cast<T*>(value.component)); }
};

template <>
struct FieldTraits<TemplateRef> : ValueFieldTraits<TemplateRef> {
    static FieldType Type() { return FieldType(FieldKind::TemplateRef); }
    static TemplateRef Read(const FieldValue& value) { return value.templateRef; }
};

/// An event set from a scene: its listeners become the listed calls, each bound to its
/// target's life.
template <>
struct FieldTraits<Event> {
    static FieldType Type() { return FieldType(FieldKind::Calls); }
    static void Assign(Event& event, const FieldValue& value);
};

/// The members of a plain record R (an entry of a table such as a sound list), filled by
/// R::DescribeRecord(RecordTable<R>&). A record is written in files as an object; members
/// it leaves out keep the record's own defaults.
template <class R>
class RecordTable {
public:
    struct Member {
        std::string name;
        FieldType type;
        std::function<void(R&, const FieldValue&)> assign;
    };
    template <class T>
    RecordTable& Add(std::string name, T R::*member) {
        members_.push_back({std::move(name), FieldTraits<T>::Type(),
                            [member](R& record, const FieldValue& value) { FieldTraits<T>::Assign(record.*member, value); }});
        return *this;
    }
    /// Bounds the member added last, as FieldTable::Range does.
    RecordTable& Range(double minimum, double maximum) {
        assert(!members_.empty() && "Range() follows an Add()");
        BoundFieldType(members_.back().type, minimum, maximum);
        return *this;
    }
    const std::vector<Member>& Members() const { return members_; }

private:
    std::vector<Member> members_;
};

template <class R>
    requires requires(RecordTable<R>& table) { R::DescribeRecord(table); }
struct FieldTraits<R> : ValueFieldTraits<R> {
    static const RecordTable<R>& Table() {
        static const RecordTable<R> table = [] {
            RecordTable<R> made;
            R::DescribeRecord(made);
            return made;
        }();
        return table;
    }
    static FieldType Type() {
        FieldType type(FieldKind::Record);
        for (const auto& member : Table().Members())
            type.members.emplace_back(member.name, std::make_shared<const FieldType>(member.type));
        return type;
    }
    static R Read(const FieldValue& value) {
        R record{};
        const auto& members = Table().Members();
        for (std::size_t i = 0; i < members.size() && i < value.items.size(); ++i) {
            if (value.items[i].present) members[i].assign(record, value.items[i]);
        }
        return record;
    }
};

/// The scene-set fields and callable operations of the component class C, filled by
/// C::DescribeFields(FieldTable<C>&) when the class is registered.
template <class C>
class FieldTable {
public:
    /// Sets the member directly. `Owner` is C or one of its bases.
    template <class T, class Owner>
        requires std::is_base_of_v<Owner, C>
    FieldTable& Add(std::string name, T Owner::*member) {
        fields_.push_back({std::move(name), FieldTraits<T>::Type(), [member](Component& component, const FieldValue& value) {
                               FieldTraits<T>::Assign(static_cast<C&>(component).*member, value);
                           }});
        return *this;
    }
    /// Passes the value to a setter (which may clamp or check it).
    template <class Arg, class Owner>
        requires std::is_base_of_v<Owner, C>
    FieldTable& Add(std::string name, void (Owner::*setter)(Arg)) {
        using T = std::remove_cvref_t<Arg>;
        fields_.push_back({std::move(name), FieldTraits<T>::Type(), [setter](Component& component, const FieldValue& value) {
                               (static_cast<C&>(component).*setter)(FieldTraits<T>::Read(value));
                           }});
        return *this;
    }
    /// Bounds the int or float field added last to [minimum, maximum]: the loader refuses a
    /// file's value outside with an error naming the field, so a count or speed cannot run
    /// away at play time.
    FieldTable& Range(double minimum, double maximum) {
        assert(!fields_.empty() && "Range() follows an Add()");
        BoundFieldType(fields_.back().type, minimum, maximum);
        return *this;
    }
    /// Makes an operation without arguments callable from scene-wired events.
    template <class Owner>
        requires std::is_base_of_v<Owner, C>
    FieldTable& Method(std::string name, void (Owner::*method)()) {
        methods_.push_back({std::move(name), [method](Component& component) { (static_cast<C&>(component).*method)(); }});
        return *this;
    }
    /// Appends the fields and operations a base component class declares for itself.
    template <class Base>
        requires std::is_base_of_v<Base, C>
    FieldTable& Inherit() {
        FieldTable<Base> base;
        Base::DescribeFields(base);
        for (auto& field : base.Fields()) fields_.push_back(std::move(field));
        for (auto& method : base.Methods()) methods_.push_back(std::move(method));
        return *this;
    }

    std::vector<FieldBinding>& Fields() { return fields_; }
    std::vector<ComponentMethod>& Methods() { return methods_; }

private:
    std::vector<FieldBinding> fields_;
    std::vector<ComponentMethod> methods_;
};

}  // namespace engine
