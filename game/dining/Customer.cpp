#include "game/dining/Customer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/scene/World.h"
#include "game/core/PlayLedger.h"
#include "game/core/Screens.h"
#include "game/core/ServiceArea.h"
#include "game/core/Upgrades.h"
#include "game/dining/CustomerSpawner.h"
#include "game/dining/TableController.h"

namespace {

// A walk is over once the customer is this close to its target, metres.
constexpr float ArrivalDistance = 0.1f;
constexpr float RadiansToDegrees = 57.29578f;
constexpr float SitDownDelay = 0.7f;
constexpr float SitTurnSeconds = 0.5f;
constexpr float BubbleRevealSeconds = 2.0f;
// Below this scale along any axis a chair's table is still growing out of the floor.
constexpr float SmallestSeatScale = 0.1f;

// One element drawn uniformly; `items` is not empty.
template <class T>
const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
}

// Normalised linear interpolation; `to` is taken in the hemisphere of `from` so that the
// turn goes the short way (q and -q are the same rotation).
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

// What a walk's turn last settled on: the local rotation a step left unchanged, with the
// parent and its world version and the step it was worked out with.
struct Settled {
    const engine::Node* parent = nullptr;
    std::uint32_t parentVersion = 0;
    float step = 0.0f;
    glm::quat local{1.0f, 0.0f, 0.0f, 0.0f};
    bool valid = false;

    bool Holds(const engine::Node& node, float now) const {
        if (!valid || now != step) return false;
        const engine::Node* current = node.Parent();
        return current == parent && (!current || current->WorldVersion() == parentVersion) &&
               std::memcmp(&node.LocalRotation(), &local, sizeof local) == 0;
    }
    /// After a step set the rotation: `before` is the local rotation it started from. Read
    /// after the node was placed, when its parent's placement is up to date, so a later move of
    /// the parent counts in its version.
    void Seen(const engine::Node& node, float now, const glm::quat& before) {
        valid = std::memcmp(&node.LocalRotation(), &before, sizeof before) == 0;
        if (!valid) return;
        parent = node.Parent();
        parentVersion = parent ? parent->WorldVersion() : 0;
        step = now;
        local = before;
    }
};

}  // namespace

void Customer::OnFirstActive() {
    ownScale_ = GetNode()->LossyScale();
    engine::Node* parent = GetNode()->Parent();
    customerSpawner = parent ? parent->GetComponent<CustomerSpawner>() : nullptr;
    if (engine::Renderable* body = meshRenderer.Get()) {
        if (colors.empty()) {
            engine::Log::Warning("Customer '" + GetNode()->Name() + "' has no colors to tint its body with");
        } else {
            body->SetColour(Pick(colors));
        }
    }
    GotoLinePoint();
    HideDialog();
    UpdatePlayerVar();
    // The dialog outlives the level; the owner overload drops this listener with the customer.
    if (engine::Event* updates = Screens::UpgradeUpdatesOf(UpgradeGroup::Player))
        updates->Add(*this, [this] { UpdatePlayerVar(); });
}

void Customer::AfterUpdate() {
    const engine::Node& node = *GetNode();
    const engine::Node* parent = node.Parent();
    if (!parent) return;
    // Nothing to do while the parent's placement and the customer's own scale stay as they
    // were at the last look (the same parent, to the handle: a freed one's address may come
    // back; the handle, a look into another object's token, is asked last). The rest is a
    // call of its own so that this test, made for every customer every frame, stays small.
    if (parent->WorldVersion() == scaleParentVersion_ &&
        std::memcmp(&node.LocalScale(), &scaleSeen_, sizeof scaleSeen_) == 0 && scaleParent_.Get() == parent)
        return;
    FitScale();
}

void Customer::FitScale() {
    engine::Node& node = *GetNode();
    engine::Node* parent = node.Parent();
    const glm::vec3 parentScale = parent->LossyScale();
    scaleParent_ = parent;
    scaleParentVersion_ = parent->WorldVersion();
    // A parent of no size has no local scale that would show the customer; that lasts a
    // frame at most, as chairs of a collapsed table are not offered.
    if (!glm::any(glm::lessThan(glm::abs(parentScale), glm::vec3(SmallestSeatScale)))) {
        const glm::vec3 local = ownScale_ / parentScale;
        if (local != node.LocalScale()) node.SetLocalScale(local);
    }
    scaleSeen_ = node.LocalScale();
}

void Customer::UpdatePlayerVar() {
    const int level = Upgrades(GetWorld()).Level(Upgrade::EatSpeed);
    PizzaEatSpeed = 1.8f - 0.2f * static_cast<float>(level);
}

void Customer::ShowDialog(const std::string& Text) {
    if (engine::Node* node = bubble.Get()) node->SetActive(true);
    engine::Text* label = DialogText.Get();
    if (!label) return;
    engine::TweenManager& tweens = GetWorld().Tweens();
    // A reveal still running would go on writing the older count under the new one.
    tweens.Kill(*label);
    tweens.ScrambleText(*label, [label](const std::string& shown) { label->text = shown; }, Text, BubbleRevealSeconds);
}

void Customer::HideDialog() {
    if (engine::Node* node = bubble.Get()) node->SetActive(false);
}

void Customer::SetAnimation(ANIMATION_STATE state) {
    if (state == Animation_State) return;
    Animation_State = state;
    if (engine::Animator* controller = animator.Get()) controller->SetInteger("state", static_cast<int>(state));
}

std::vector<engine::Node*> Customer::FindEmptyChair() const {
    std::vector<engine::Node*> free;
    // Made under its spawner, the customer sits in the restaurant it came into.
    for (const TableController* table : ServiceArea::Around<TableController>(*this)) {
        for (const auto& handle : table->chairs) {
            engine::Node* chair = handle.Get();
            // A table still growing out of the floor seats nobody until it has some size.
            if (!chair || chair->ChildCount() != 0) continue;
            if (glm::any(glm::lessThan(glm::abs(chair->LossyScale()), glm::vec3(SmallestSeatScale)))) continue;
            free.push_back(chair);
        }
    }
    return free;
}

void Customer::SendCustomerForEat() {
    Customer_State = CUSTOMER_STATE::Walk;
    const std::vector<engine::Node*> chairs = FindEmptyChair();
    if (chairs.empty()) {
        Customer_State = CUSTOMER_STATE::Waiting;
        return;
    }
    engine::Node* chair = Pick(chairs);
    // Being the chair's child is what holds it: nobody else sees it as free from now on.
    GetNode()->SetParent(chair);
    StartTask(Move(chair->Position(), [this] { SitDown(); }, SitDownDelay));
}

void Customer::SitDown() {
    SetAnimation(ANIMATION_STATE::SIT);
    Customer_State = CUSTOMER_STATE::Eat;
    GetWorld().Tweens().LocalRotate(*GetNode(), glm::vec3(0.0f), SitTurnSeconds);
    engine::Node* chair = GetNode()->Parent();
    tableController = chair ? chair->GetComponentInParent<TableController>() : nullptr;
    if (!tableController) {
        engine::Log::Warning("Customer '" + GetNode()->Name() + "' sat on a chair that belongs to no TableController");
    }
    StartTask(EatPizza(engine::Random::Range(3, 10)));
}

void Customer::GotoLinePoint() {
    Customer_State = CUSTOMER_STATE::LinePoint;
    const CustomerSpawner* spawner = customerSpawner.Get();
    if (!spawner) {
        engine::Log::Warning("Customer '" + GetNode()->Name() +
                             "' was not made under a CustomerSpwner; it stays where it is");
        return;
    }
    const glm::vec3 point = spawner->RandomPointInLinePoint();
    const glm::vec3 target{point.x, GetNode()->Position().y, point.z};
    StartTask(Move(target,
                   [this] {
                       SetAnimation(ANIMATION_STATE::IDLE);
                       Customer_State = CUSTOMER_STATE::Waiting;
                       SendCustomerForEat();
                   },
                   0.0f));
}

engine::Task Customer::EatPizza(int PizzaLimit) {
    // The table lives as long as the chair this customer sits on; should it go regardless,
    // the waits end and the customer leaves.
    const engine::Handle<TableController> table = tableController;
    pizzasWanted_ = PizzaLimit;
    while (PizzaLimit != 0) {
        if (engine::Random::Range(0, 50) > 25) ShowDialog(std::to_string(PizzaLimit) + " Pizza");
        // Named, not temporaries: g++ 12 destroys a temporary awaiter twice when the task is
        // ended during its wait (the customer leaves the scene while seated). The table
        // tells when a pizza comes or it goes, so a customer waiting at an empty table is not
        // looked at every frame; without a table the wait would be over at the first look.
        if (TableController* seat = table.Get()) {
            engine::WaitUntilSignalled pizzaOnTable{seat->pizzaAdded, [table] {
                const TableController* current = table.Get();
                return !current || current->CheckForPizza();
            }};
            co_await pizzaOnTable;
        } else {
            co_await engine::NextFrame{};
        }
        engine::WaitUntil servingOver{[table] {
            const TableController* current = table.Get();
            return !current || !current->isServedPizza;
        }};
        co_await servingOver;
        TableController* current = table.Get();
        if (!current) break;
        --PizzaLimit;
        pizzasWanted_ = PizzaLimit;
        current->EatPizza(GetNode()->Position());
        co_await engine::WaitSeconds{PizzaEatSpeed};
    }
    pizzasWanted_ = 0;
    co_await engine::WaitSeconds{PizzaEatSpeed};
    if (PizzaLimit == 0) {
        if (PlayLedger* ledger = Ledger(GetWorld())) ledger->CustomerServed();
    }

    CustomerSpawner* spawner = customerSpawner.Get();
    if (!spawner) {
        // No way out without the spawner's exit points.
        GetWorld().Destroy(GetNode());
        co_return;
    }
    GetNode()->SetParent(spawner->GetNode());
    spawner->SendNextCustomer();
    HideDialog();
    const engine::Node* exitPoint = spawner->ExitPoint.Get();
    StartTask(Move(exitPoint ? exitPoint->Position() : GetNode()->Position(), [this] { LeaveThroughExit(); }, 0.0f));
}

void Customer::LeaveThroughExit() {
    Customer_State = CUSTOMER_STATE::Exit;
    CustomerSpawner* spawner = customerSpawner.Get();
    if (spawner) spawner->RemoveCustomer(this);
    const engine::Node* exit = spawner ? spawner->Exit.Get() : nullptr;
    StartTask(Move(exit ? exit->Position() : GetNode()->Position(), [this] { GetWorld().Destroy(GetNode()); }, 0.0f));
}

engine::Task Customer::Move(glm::vec3 target, std::function<void()> action, float actionTime) {
    // The task ends with this component, so the node and the world outlive every step of it.
    engine::Node& node = *GetNode();
    const engine::Time& time = GetWorld().GetTime();
    const glm::vec3 start = node.Position();
    const float heading = std::atan2(target.z - start.z, target.x - start.x) * RadiansToDegrees + 90.0f;
    // The model faces its node's backward axis: -heading turns the node's forward axis
    // opposite to the walk, and with it the model's face along it.
    const glm::quat facing = engine::EulerToRotation({0.0f, -heading, 0.0f});
    // The turn settles: once a step leaves the local rotation as it was, the next step works
    // out the same rotation from the same inputs (that local rotation, the parent's placement,
    // the step), so it is not worked out again while all three stay. The position is set
    // every step, so the node is marked moved just the same.
    Settled settled;
    for (;;) {
        // One read of the position and one distance a step: the arrival test and the step
        // towards the target share them (the same sums as a distance and a move of their own).
        const glm::vec3 position = node.Position();
        const glm::vec3 delta = target - position;
        const float distance = glm::length(delta);
        if (!(distance > ArrivalDistance)) break;
        // Asked here, not in the call: the walk is already shown nearly every step.
        if (Animation_State != ANIMATION_STATE::WALK) SetAnimation(ANIMATION_STATE::WALK);
        const float step = time.deltaTime * Speed;
        // Both read before either is set: a read after the move would work the whole
        // placement out once more.
        const glm::vec3 moved = distance <= step || distance == 0.0f ? target : position + delta * (step / distance);
        if (settled.Holds(node, step)) {
            node.SetPosition(moved);
        } else {
            const glm::quat turned = Nlerp(node.Rotation(), facing, step);
            node.SetPosition(moved);
            const glm::quat before = node.LocalRotation();
            node.SetRotation(turned);
            settled.Seen(node, step, before);
        }
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{actionTime};
    if (action) action();
}

void Customer::DescribeFields(engine::FieldTable<Customer>& fields) {
    fields.Add("Speed", &Customer::Speed)
        .Range(0.01, 50)
        .Add("animator", &Customer::animator)
        .Add("bubble", &Customer::bubble)
        .Add("DialogText", &Customer::DialogText)
        .Add("meshRenderer", &Customer::meshRenderer)
        .Add("colors", &Customer::colors);
}
