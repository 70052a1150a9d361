#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class Customer;

/// Where customers enter: a new one every 3 s while play runs and a dining table exists,
/// a loose waiting crowd inside LinePoint's collider, the next one drawn at random when a
/// chair frees up, two exit points, and a one-time camera overview as the first arrive.
class CustomerSpawner final : public engine::Component {
public:
    /// Its collider's world bounding box is the waiting area.
    engine::Handle<engine::Node> LinePoint;
    engine::Handle<engine::Node> ExitPoint;
    engine::Handle<engine::Node> Exit;
    /// Customers made here that have not reached ExitPoint, in creation order.
    std::vector<engine::Handle<Customer>> Customers;

    void SpawnCustomer();
    void SendNextCustomer();
    void RemoveCustomer(Customer* customer);
    glm::vec3 RandomPointInLinePoint() const;
    static glm::vec3 RandomPointInBounds(const engine::Bounds& bounds);

    static void DescribeFields(engine::FieldTable<CustomerSpawner>& fields);

protected:
    /// Joins the service area it is made in, or moved into.
    void OnCreate() override;
    void OnParentChanged() override;
    void OnFirstActive() override;

private:
    /// The live customers of `Customers` whose state is Waiting, in list order.
    std::vector<Customer*> WaitingCustomers() const;
    /// How many there are, without making the list: asked at every spawn.
    int WaitingCount() const;
};
