/*
 * Keeps a restaurant's entrance supplied with customers and passes them on to tables. A repeating
 * timer drives SpawnCustomer, which checks that play runs and a table exists, clears dead entries
 * from `Customers`, may start the one-time camera overview, and then adds one customer unless the
 * waiting crowd is large enough. `Customers` is the state the other methods share: the waiting
 * queries filter it, SendNextCustomer picks from the result, and RemoveCustomer takes entries out.
 * The random point functions turn the waiting area into a place to stand.
 */
#include "game/dining/CustomerSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/core/Services.h"
#include "game/core/ServiceArea.h"
#include "game/dining/Customer.h"
#include "game/dining/TableController.h"
#include "game/player/CameraFollower.h"

namespace {

constexpr double FirstSpawnDelay = 1.0;
constexpr double SpawnInterval = 3.0;
// More customers than this standing in the waiting area stop the spawning.
constexpr int MaxWaiting = 4;
constexpr float OverviewHoldSeconds = 5.0f;
constexpr const char* FocusKey = "isFocusToCustomer";

}  // namespace

// Done at creation, not at first activation: a TableController looks up its spawner through
// ServiceArea just once, in its own OnFirstActive.
void CustomerSpawner::OnCreate() { ServiceArea::Join(*this); }

void CustomerSpawner::OnParentChanged() { ServiceArea::Join(*this); }

// A missing reference is logged but does not stop the timer; RandomPointInLinePoint has a fallback
// for a missing area.
void CustomerSpawner::OnFirstActive() {
    const engine::Node* line = LinePoint.Get();
    if (!line || !line->GetComponent<engine::Collider>()) {
        engine::Log::Error("CustomerSpwner '" + GetNode()->Name() +
                           "' needs a LinePoint with a collider for its waiting area");
    }
    if (!ExitPoint || !Exit) {
        engine::Log::Error("CustomerSpwner '" + GetNode()->Name() +
                           "' needs both ExitPoint and Exit; customers leave where they eat");
    }
    InvokeRepeating([this] { SpawnCustomer(); }, FirstSpawnDelay, SpawnInterval);
}

// One timer beat. A beat that returns early is not made up for; the next try comes 3 s later.
void CustomerSpawner::SpawnCustomer() {
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState != GAME_STATE::Start) return;
    if (!ServiceArea::FirstAround<TableController>(*this)) return;

    // A customer destroyed with its table never reaches ExitPoint to leave the list itself.
    Customers.erase(std::remove_if(Customers.begin(), Customers.end(), [](const auto& customer) { return !customer; }),
                    Customers.end());
    // The store is looked up only for the first customer: finding it takes a walk over the
    // world's systems, a good part of the cost of a spawn.
    if (Customers.size() == 1 && !Prefs(GetWorld()).HasKey(FocusKey)) {
        // The size is read before this beat adds its customer, so the first beat sees 0 and the
        // overview starts on a later one, when a customer is already there to look at. The key is
        // set before the camera is sought, so later runs that find it stored skip the overview.
        Prefs(GetWorld()).SetInt(FocusKey, 1);
        if (CameraFollower* follower = GetWorld().FindObjectOfType<CameraFollower>()) {
            follower->StartTask(follower->ChangeTarget(OverviewHoldSeconds));
        }
    }
    // With 4 waiting one more may still come; with 5 the beat ends here. Customers in other states
    // do not count.
    if (WaitingCount() > MaxWaiting) return;

    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (!prefabs || !prefabs->CustomerPrefab) {
        engine::Log::Error("CustomerSpwner: PrefabHolder has no CustomerPrefab; no customer comes");
        return;
    }
    engine::Node* made = GetWorld().Instantiate(*prefabs->CustomerPrefab, GetNode());
    Customer* customer = made->GetComponent<Customer>();
    if (!customer) {
        engine::Log::Error("CustomerSpwner: the CustomerPrefab template '" + made->Name() + "' carries no Customer");
        // Without a Customer the node could never be listed or sent to a table, so it is taken out
        // of the world again.
        GetWorld().Destroy(made);
        return;
    }
    Customers.emplace_back(customer);
}

// The pointers are taken from handles at this moment, so use the result at once and do not keep it
// across frames.
std::vector<Customer*> CustomerSpawner::WaitingCustomers() const {
    std::vector<Customer*> waiting;
    for (const auto& handle : Customers) {
        Customer* customer = handle.Get();
        if (customer && customer->Customer_State == CUSTOMER_STATE::Waiting) waiting.push_back(customer);
    }
    return waiting;
}

// Must apply the same test as WaitingCustomers, or the spawn limit and the choice of the next
// customer would disagree.
int CustomerSpawner::WaitingCount() const {
    int waiting = 0;
    for (const auto& handle : Customers) {
        const Customer* customer = handle.Get();
        if (customer && customer->Customer_State == CUSTOMER_STATE::Waiting) ++waiting;
    }
    return waiting;
}

void CustomerSpawner::SendNextCustomer() {
    const std::vector<Customer*> waiting = WaitingCustomers();
    if (waiting.empty()) return;
    // Relies on the integer Range leaving out its upper end: with 3 waiting the index has to be 0,
    // 1 or 2.
    waiting[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(waiting.size())))]->SendCustomerForEat();
}

// Does nothing for a customer that is not listed; the others keep their creation order.
void CustomerSpawner::RemoveCustomer(Customer* customer) {
    const auto found = std::find_if(Customers.begin(), Customers.end(),
                                    [customer](const auto& handle) { return handle == customer; });
    if (found != Customers.end()) Customers.erase(found);
}

glm::vec3 CustomerSpawner::RandomPointInLinePoint() const {
    const engine::Node* line = LinePoint.Get();
    const engine::Collider* area = line ? line->GetComponent<engine::Collider>() : nullptr;
    // Already logged at first activation; the customers then wait on the spawner's spot.
    if (!area) return line ? line->Position() : GetNode()->Position();
    // The box lies along the world axes, so for a turned or round collider a point may fall
    // outside its actual shape.
    return RandomPointInBounds(area->WorldBounds());
}

glm::vec3 CustomerSpawner::RandomPointInBounds(const engine::Bounds& bounds) {
    // Three statements: the draws must come in the order x, y, z for a seed to replay.
    const float x = engine::Random::Range(bounds.min.x, bounds.max.x);
    const float y = engine::Random::Range(bounds.min.y, bounds.max.y);
    const float z = engine::Random::Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}

void CustomerSpawner::DescribeFields(engine::FieldTable<CustomerSpawner>& fields) {
    fields.Add("LinePoint", &CustomerSpawner::LinePoint)
        .Add("ExitPoint", &CustomerSpawner::ExitPoint)
        .Add("Exit", &CustomerSpawner::Exit);
}
