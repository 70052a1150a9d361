#pragma once
#include <functional>
#include <string>
#include <utility>

namespace engine {

class Node;
class World;

/// A stored object that can be instantiated into the world: it builds a node tree whose
/// root it returns. Instantiate through World::Instantiate, which sends the creation
/// notifications only after the whole tree exists.
class Template {
public:
    virtual ~Template() = default;
    const std::string& Name() const { return name_; }
    /// Builds the tree under `parent` (nullptr: a root), the root placed at the template's
    /// own local layout relative to it.
    virtual Node* Build(World& world, Node* parent) const = 0;

protected:
    explicit Template(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

/// A template written in code, for tests and small built-in objects.
class FunctionTemplate final : public Template {
public:
    using Builder = std::function<Node*(World&, Node*)>;
    FunctionTemplate(std::string name, Builder builder) : Template(std::move(name)), builder_(std::move(builder)) {}
    Node* Build(World& world, Node* parent) const override { return builder_(world, parent); }

private:
    Builder builder_;
};

}  // namespace engine
