#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

/// A part of the floor that runs as a restaurant of its own, as when several stand side by
/// side on one floor: the customers of a spawner under it sit only at its tables, its
/// waiters fetch from its machines and serve its tables and counters, and its tables call
/// customers from its spawner. A level has none: the whole scene is then one restaurant,
/// and every lookup below is the scene-wide one.
///
/// The tables, machines, counters and spawners under an area are its members: they join it
/// when they are created and whenever they move (ServiceArea::Join from OnCreate and
/// OnParentChanged). The area keeps its own list so that a choice costs the size of its
/// restaurant, not of the whole floor.
class ServiceArea final : public engine::Component {
public:
    /// The area `component` stands in: the first among its node and that node's ancestors;
    /// nullptr when there is none.
    static ServiceArea* Of(const engine::Component& component) {
        return component.GetNode()->GetComponentInParent<ServiceArea>();
    }

    /// Makes `member` a member of the area it now stands in, if any; a member that moved
    /// out of an area is no longer one of its members.
    static void Join(engine::Component& member);

    /// The members of class T on active nodes, in the order they joined (their creation
    /// order, as FindObjectsOfType gives them).
    template <class T>
    std::vector<T*> Members() const {
        std::vector<T*> found;
        for (const auto& handle : members_) {
            if (T* match = Current<T>(handle)) found.push_back(match);
        }
        return found;
    }
    /// The first of Members<T>(), or nullptr.
    template <class T>
    T* FirstMember() const {
        for (const auto& handle : members_) {
            if (T* match = Current<T>(handle)) return match;
        }
        return nullptr;
    }

    /// Every active T that serves with `asker`: its area's, or the scene's without one.
    template <class T>
    static std::vector<T*> Around(const engine::Component& asker) {
        if (const ServiceArea* area = Of(asker)) return area->Members<T>();
        return asker.GetWorld().FindObjectsOfType<T>();
    }
    /// The first of Around<T>(asker), or nullptr.
    template <class T>
    static T* FirstAround(const engine::Component& asker) {
        if (const ServiceArea* area = Of(asker)) return area->FirstMember<T>();
        return asker.GetWorld().FindObjectOfType<T>();
    }

private:
    /// The member as a T if it is one, alive, active and still in this area.
    template <class T>
    T* Current(const engine::Handle<engine::Component>& handle) const {
        engine::Component* member = handle.Get();
        if (!member || !member->GetNode()->ActiveInHierarchy()) return nullptr;
        T* match = engine::ComponentAs<T>(member);
        return match && Of(*member) == this ? match : nullptr;
    }

    std::vector<engine::Handle<engine::Component>> members_;
};
