#include "Autoplay.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Shopping.h"
#include "app/play/Finger.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "game/core/GameManager.h"
#include "game/delivery/Bike.h"
#include "game/delivery/BikeSpawner.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/staff/OfficeManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"
#include "game/ui/WaiterDialog.h"

namespace {

// Errands are looked at this often, and the level looked over afresh this often, in
// seconds of game time; between them the finger only steers.
constexpr double DecisionSeconds = 0.1;
constexpr double CensusSeconds = 1.0;
// On the way and not this far along for StallSeconds: the finger comes up and goes down
// again on a new plan; after StallsBeforeWiggle such stalls the chef wiggles and the
// target is left alone for a while.
constexpr float MovedMetres = 0.3f;
constexpr double StallSeconds = 2.0;
constexpr int StallsBeforeWiggle = 3;
constexpr double WiggleSeconds = 0.5;
constexpr float WigglePixels = 160.0f;
// A walk that takes longer than this has gone wrong.
constexpr double WalkTimeout = 25.0;
// On the way without getting this much nearer for NoProgressSeconds: the chef circles
// and the errand is given up.
constexpr float CloserMetres = 0.5f;
constexpr double NoProgressSeconds = 6.0;
// At a place where nothing has changed for this long the errand is over: the table took
// what it would, the pile is empty, the machine has no more to give...
constexpr double QuietSeconds = 1.5;
constexpr double MachineQuietSeconds = 2.5;
constexpr double EmptyMachineWait = 12.0;
constexpr double FreeSpotWait = 4.0;
constexpr double OfficeDialogWait = 2.0;
constexpr double WaitSeconds = 0.5;
// The reward meter is claimed at most this often, and the level started again at most this
// often (a restart that did not get through is not tried again at once).
constexpr double MeterEvery = 120.0;
constexpr double RestartEvery = 120.0;
// Waiters come 3 s apart once paid for; fewer than paid for after this long, they come
// only with a new start of the level.
constexpr double HireWaitSeconds = 10.0;
// Boxes that no bike the chef can reach will ever take: after this long the level is
// started again, which empties the stack.
constexpr double BoxesStuckSeconds = 30.0;
// After this many stacks to the tables the next goes to the delivery counter, if it waits
// for pizzas: while fewer than CounterQueue pizzas and boxes are on it.
constexpr int StacksPerDelivery = 2;
constexpr int CounterQueue = 5;
// A pile this rich is worth the walk even when the money is not needed yet.
constexpr int RichPile = 10;
constexpr int NoteValue = 5;
// How far from a bike's stop point the chef may stand to hand it boxes, before any bike
// has come to show its zone, metres: a waiting bike's zone reaches 2.1 m in from its
// lane, through the wall.
constexpr float BikeReach = 2.1f;

glm::vec2 Ground(const glm::vec3& point) { return {point.x, point.z}; }

bool AdShowing(const engine::World& world) {
    const auto* platform = world.GetSystem<engine::PlatformSystem>();
    return platform && platform->Services().AdScreen().IsShowing();
}

// The meter's button shows only while a rewarded ad is ready.
bool RewardedAdOffered() {
    const UIManager* ui = UIManager::Instance.Get();
    const engine::Button* button = ui ? ui->MeterScreenBTN.Get() : nullptr;
    return button && button->GetNode()->ActiveInHierarchy();
}

int Money() {
    const UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->TotalMoney() : 0;
}

int Notes(const MoneyController& pile) {
    const engine::Node* notes = pile.PrefabParent.Get();
    return notes ? notes->ChildCount() : 0;
}

int Children(const engine::Handle<engine::Node>& node) { return node ? node->ChildCount() : 0; }

int PizzasAt(const PizzaMaker& machine) { return Children(machine.PizzaPosition1) + Children(machine.PizzaPosition2); }

Dialog* DialogOf(const OfficeManager& office) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return nullptr;
    if (office.office_For == Office_For::Owner) return ui->playerDialog.Get();
    return ui->waiterDialog.Get();
}

engine::Button* CloseButtonOf(const OfficeManager& office) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return nullptr;
    if (office.office_For == Office_For::Owner) return ui->playerDialog ? ui->playerDialog->closeBTN.Get() : nullptr;
    return ui->waiterDialog ? ui->waiterDialog->closeBTN.Get() : nullptr;
}

}  // namespace

Autoplay::Autoplay(std::uint64_t seed) : random_(seed) {}

void Autoplay::Plan(engine::World& world, Finger& finger) {
    now_ = world.GetTime().gameTime;
    if (AdShowing(world)) {
        // A full-screen ad: a player waits for it to end, and the time it takes is no sign
        // of being stuck.
        steering_.Stop(finger);
        errand_.started += now_ - lastAd_ < 0.5 ? now_ - lastAd_ : 0.0;
        errand_.nearerAt = now_;
        lastMoved_ = now_;
        lastAd_ = now_;
        intent_ = "watching an ad";
        return;
    }
    if (screens_.Advance(world, finger)) {
        steering_.Stop(finger);
        errand_ = Errand{};
        intent_ = screens_.Doing();
        return;
    }
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->GameState != GAME_STATE::Start) {
        steering_.Stop(finger);
        intent_ = "waiting for play";
        return;
    }
    if (game_.Get() != game) {
        steering_.Stop(finger);
        Census(world);
        StartOfPlay(*game);
    }
    // What the chef keeps out of on its way changes with what it carries.
    if (const Player* chef = view_.Chef(); now_ >= nextCensus_ || (chef && (chef->HolderPizza() > 0) != carryingAtCensus_)) {
        Census(world);
    }
    intent_ = errand_.kind == Errand::Kind::None ? "waiting" : errand_.intent;
    const Player* chef = view_.Chef();
    if (!chef) return;
    if (wiggleUntil_ >= 0.0) {
        Wiggle(world, finger, now_);
        return;
    }
    if (now_ >= nextDecision_) {
        nextDecision_ = now_ + DecisionSeconds;
        Decide(world, finger, *chef, now_);
        if (wiggleUntil_ >= 0.0) return;
    }
    steering_.Step(world, finger, *chef, map_);
}

void Autoplay::StartOfPlay(const GameManager& game) {
    game_ = &game;
    understaffedSince_ = -1.0;
    errand_ = Errand{};
    steering_ = Steering{};
    shunned_.Clear();
    holdingBoxesSince_ = -1.0;
}

void Autoplay::Census(const engine::World& world) {
    view_.Refresh(world);
    const Player* chef = view_.Chef();
    carryingAtCensus_ = chef && chef->HolderPizza() > 0;
    if (const engine::NavGrid* grid = view_.Grid()) {
        std::vector<engine::Bounds> keepOut = view_.SpotZones();
        if (carryingAtCensus_) {
            const std::vector<engine::Bounds> serving = view_.ServingZones();
            keepOut.insert(keepOut.end(), serving.begin(), serving.end());
        }
        map_.Update(*grid, keepOut);
    }
    nextCensus_ = now_ + CensusSeconds;
}

void Autoplay::Decide(engine::World& world, Finger& finger, const Player& chef, double now) {
    tables_.Update(view_, now);
    if (!HoldsBoxes(chef)) {
        holdingBoxesSince_ = -1.0;
    } else if (holdingBoxesSince_ < 0.0) {
        holdingBoxesSince_ = now;
    }
    WatchProgress(finger, chef, now);
    if (wiggleUntil_ >= 0.0) return;
    if (errand_.kind != Errand::Kind::None) {
        if (Continue(world, finger, chef, now)) return;
        steering_.Stop(finger);
        errand_ = Errand{};
    }
    Choose(chef, now);
}

void Autoplay::WatchProgress(Finger& finger, const Player& chef, double now) {
    const glm::vec2 at = Ground(chef.GetNode()->Position());
    if (steering_.GetState() == Steering::State::Walking) {
        const float distance = glm::distance(at, steering_.Stand());
        if (distance < errand_.nearest - CloserMetres) {
            errand_.nearest = distance;
            errand_.nearerAt = now;
        } else if (now - errand_.nearerAt > NoProgressSeconds) {
            shunned_.Strike(errand_.target.Get(), now);
            errand_ = Errand{};
            steering_.Stop(finger);
            return;
        }
    }
    if (steering_.GetState() != Steering::State::Walking || glm::distance(at, lastMovedAt_) > MovedMetres) {
        lastMovedAt_ = at;
        lastMoved_ = now;
        return;
    }
    if (now - lastMoved_ < StallSeconds) return;
    lastMoved_ = now;
    if (++stalls_ < StallsBeforeWiggle) {
        // Lift the finger and put it down again on a fresh plan.
        const glm::vec2 stand = steering_.Stand();
        const engine::Bounds zone = steering_.Zone();
        steering_.Stop(finger);
        steering_.WalkTo(stand, zone);
        return;
    }
    stalls_ = 0;
    shunned_.Strike(errand_.target.Get(), now);
    errand_ = Errand{};
    steering_.Stop(finger);
    const float angle = random_.Value() * 6.2831853f;
    wiggleDirection_ = {std::cos(angle), std::sin(angle)};
    wiggleUntil_ = now + WiggleSeconds;
}

void Autoplay::Wiggle(const engine::World& world, Finger& finger, double now) {
    intent_ = "unstuck";
    if (now >= wiggleUntil_) {
        if (finger.IsDown()) finger.Release(wiggleAnchor_ + wiggleDirection_ * WigglePixels);
        wiggleUntil_ = -1.0;
        return;
    }
    if (!finger.IsDown()) {
        // The drag is measured from where the finger lands: down now, leaning next frame.
        wiggleAnchor_ = Steering::FreeAnchor(world);
        finger.Press(wiggleAnchor_);
        wiggleLeaning_ = false;
    } else if (!wiggleLeaning_ && world.GetPointer().Held()) {
        finger.Move(wiggleAnchor_ + wiggleDirection_ * WigglePixels);
        wiggleLeaning_ = true;
    }
}

bool Autoplay::Continue(engine::World& world, Finger& finger, const Player& chef, double now) {
    if (errand_.kind == Errand::Kind::Wait) return now - errand_.started < WaitSeconds;
    engine::Node* target = errand_.target.Get();
    if (!target) return false;
    const Steering::State state = steering_.GetState();
    if (state == Steering::State::NoWay) {
        shunned_.Strike(target, now);
        return false;
    }
    if (errand_.arrived < 0.0) {
        // An ad stopped the walk: it goes on from where the chef stands.
        if (state == Steering::State::Idle) steering_.WalkTo(errand_.stand, errand_.zone);
        if (state != Steering::State::Arrived) {
            if (now - errand_.started > WalkTimeout) {
                shunned_.Strike(target, now);
                return false;
            }
            // A bike riding in moves its zone along.
            if (errand_.kind == Errand::Kind::Bike) {
                if (const auto zone = RestaurantView::ZoneOf(*target);
                    zone && glm::distance(Ground(zone->Center()), Ground(errand_.zone.Center())) > 0.5f) {
                    return Go(Errand::Kind::Bike, target, errand_.intent, chef, now);
                }
            }
            return true;
        }
        errand_.arrived = now;
        errand_.lastChange = now;
        shunned_.Forgive(target);
    }
    if (errand_.kind == Errand::Kind::StepOut) return false;
    if (errand_.kind == Errand::Kind::Office) return ContinueOffice(world, finger, now);

    const int stack = chef.HolderPizza();
    int watched = stack;
    if (errand_.kind == Errand::Kind::Collect) {
        const MoneyController* pile = target->GetComponent<MoneyController>();
        watched = pile ? Notes(*pile) : 0;
    } else if (errand_.kind == Errand::Kind::Buy || errand_.kind == Errand::Kind::FreeSpot) {
        const SpaceController* spot = target->GetComponent<SpaceController>();
        if (!spot || !RestaurantView::ZoneOf(*target)) return false;
        const engine::Image* fill = spot->CostProgress.Get();
        watched = errand_.kind == Errand::Kind::Buy ? spot->Cost
                                                    : static_cast<int>(std::lround((fill ? fill->FillAmount() : 0.0f) * 100.0f));
    }
    if (watched != errand_.watched) {
        errand_.watched = watched;
        errand_.lastChange = now;
    }
    const double quiet = now - std::max(errand_.lastChange, lastAd_);
    switch (errand_.kind) {
        case Errand::Kind::Fetch: {
            const PizzaMaker* machine = target->GetComponent<PizzaMaker>();
            if (!machine || chef.HasMaxPizza()) return false;
            if (stack > 0 && machine->isPizzaZero() && (tables_.Hungriest() || quiet > MachineQuietSeconds)) return false;
            // With nothing carried the next bake comes straight to the chef.
            return quiet < EmptyMachineWait;
        }
        case Errand::Kind::Serve: {
            // Enough on the table for every meal there: the rest of the stack goes elsewhere.
            const TableWatch::Table* table = tables_.Find(target->GetComponent<TableController>());
            if (table && table->wanted <= 0 && table->hungrySince < 0.0) return false;
            return stack > 0 && quiet < QuietSeconds;
        }
        case Errand::Kind::Deliver:
        case Errand::Kind::Bike: return stack > 0 && quiet < QuietSeconds;
        case Errand::Kind::TakeBoxes: {
            const DeliveryHandler* counter = target->GetComponent<DeliveryHandler>();
            const bool boxesLeft = counter && Children(counter->BoxHolder) > 0;
            if (stack > 0 && (!boxesLeft || chef.HasMaxPizza())) return false;
            return quiet < QuietSeconds;
        }
        case Errand::Kind::Collect: return watched > 0 && quiet < QuietSeconds;
        case Errand::Kind::Buy: return watched > 0 && Money() > 0 && quiet < QuietSeconds;
        case Errand::Kind::FreeSpot: return quiet < FreeSpotWait;
        default: return false;
    }
}

bool Autoplay::ContinueOffice(engine::World& world, Finger& finger, double now) {
    const OfficeManager* office = errand_.target->GetComponent<OfficeManager>();
    const Dialog* dialog = office ? DialogOf(*office) : nullptr;
    const engine::ScreenGroup* group = dialog ? dialog->dialogGroup.Get() : nullptr;
    if (!group || !group->Interactable()) return !errand_.closed && now - errand_.arrived < OfficeDialogWait;
    if (finger.IsDown()) {
        steering_.Stop(finger);
        return true;
    }
    const auto usable = [this](const engine::Node& node) { return Usable(node); };
    const std::optional<Purchase> next = Shopping::Next(view_, usable);
    if (next && next->office.Get() == office && Shopping::Affords(Money(), *next) &&
        now - errand_.lastChange < OfficeDialogWait) {
        if (ScreenPilot::Tap(world, finger, Shopping::RowsOf(*office)[next->row].button)) {
            errand_.intent = "buying " + next->name;
            errand_.lastChange = now;
        }
        return true;
    }
    // Nothing more to buy here: close the dialog, as a player would.
    if (errand_.closed) return false;
    errand_.closed = ScreenPilot::Tap(world, finger, CloseButtonOf(*office));
    return errand_.closed;
}

void Autoplay::Choose(const Player& chef, double now) {
    const glm::vec2 at = Ground(chef.GetNode()->Position());
    const int stack = chef.HolderPizza();
    const bool boxes = HoldsBoxes(chef);
    const bool boxesStuck =
        boxes && holdingBoxesSince_ >= 0.0 && now - holdingBoxesSince_ > BoxesStuckSeconds && !ReachableBike(at);
    if ((Understaffed(now) || boxesStuck) && now - lastRestart_ > RestartEvery) {
        // Waiters paid for and not hired come with a new start, and only a new start
        // empties a stack of boxes.
        lastRestart_ = now;
        screens_.RestartLevel();
        intent_ = "restarting the level";
        return;
    }
    if (boxes) {
        if (Go(Errand::Kind::Bike, ReachableBike(at), "handing boxes to a bike", chef, now)) return;
    }

    const auto usable = [this](const engine::Node& node) { return Usable(node); };
    const std::optional<Purchase> next = Shopping::Next(view_, usable);
    const int money = Money();
    if (next && Shopping::Affords(money, *next)) {
        engine::Node* place = next->IsSpot() ? (next->spot ? next->spot->GetNode() : nullptr)
                                             : (next->office ? next->office->GetNode() : nullptr);
        if (Go(next->IsSpot() ? Errand::Kind::Buy : Errand::Kind::Office, place, "buying " + next->name, chef, now)) return;
    }

    if (RewardedAdOffered() && !boxes) {
        for (const auto& handle : view_.Spots()) {
            SpaceController* spot = handle.Get();
            if (!spot || spot->earnType != EarnType::Free) continue;
            const char* what = spot->rewardType == RewardType::Event ? "waking the sleeper" : "taking a free spot";
            if (Go(Errand::Kind::FreeSpot, spot->GetNode(), what, chef, now)) return;
        }
    }

    if (stack > 0 && !boxes) {
        // Hungry customers first, then the bikes, then the tables that will soon want more;
        // but while the counter waits for pizzas every few stacks go to the bikes, else
        // the tables, always short of pizzas, would take them all.
        auto serve = [&](const TableWatch::Table* table) {
            if (!table || !table->table ||
                !Go(Errand::Kind::Serve, table->table->GetNode(), "serving table " + std::to_string(table->number), chef,
                    now)) {
                return false;
            }
            ++stacksSinceDelivery_;
            return true;
        };
        auto deliver = [&] {
            if (!BikesReachable(at)) return false;
            for (const auto& counter : view_.Counters()) {
                if (!counter || !CounterWantsPizzas(*counter)) continue;
                if (Go(Errand::Kind::Deliver, counter->GetNode(), "delivering pizzas", chef, now)) {
                    stacksSinceDelivery_ = 0;
                    return true;
                }
            }
            return false;
        };
        if (stacksSinceDelivery_ >= StacksPerDelivery && deliver()) return;
        if (serve(tables_.Hungriest())) return;
        if (deliver()) return;
        if (serve(tables_.MostInNeed())) return;
    }

    if (RewardedAdOffered() && now - lastMeter_ > MeterEvery) {
        lastMeter_ = now;
        screens_.ClaimMeter();
        intent_ = "claiming the reward meter";
        return;
    }

    MoneyController* richest = nullptr;
    int notes = 0;
    for (const auto& handle : view_.Piles()) {
        MoneyController* pile = handle.Get();
        if (!pile || !Usable(*pile->GetNode())) continue;
        notes += Notes(*pile);
        if (Notes(*pile) > 0 && (!richest || Notes(*pile) > Notes(*richest))) richest = pile;
    }
    const bool moneyNeeded = next && money + NoteValue * notes >= next->price;
    if (richest && (moneyNeeded || Notes(*richest) >= RichPile)) {
        if (Go(Errand::Kind::Collect, richest->GetNode(), "collecting money", chef, now)) return;
    }

    if (stack == 0 && BikesReachable(at)) {
        for (const auto& counter : view_.Counters()) {
            if (counter && Children(counter->BoxHolder) > 0 &&
                Go(Errand::Kind::TakeBoxes, counter->GetNode(), "taking boxes", chef, now)) {
                return;
            }
        }
    }
    if (!boxes && !chef.HasMaxPizza() && (stack == 0 || !tables_.MostInNeed())) {
        // The fullest machine gives most at once; of equal ones the nearest.
        PizzaMaker* best = nullptr;
        for (const auto& handle : view_.Machines()) {
            PizzaMaker* machine = handle.Get();
            if (!machine || !Usable(*machine->GetNode())) continue;
            const float distance = glm::distance(at, Ground(machine->GetNode()->Position()));
            if (!best || PizzasAt(*machine) > PizzasAt(*best) ||
                (PizzasAt(*machine) == PizzasAt(*best) &&
                 distance < glm::distance(at, Ground(best->GetNode()->Position())))) {
                best = machine;
            }
        }
        if (best && Go(Errand::Kind::Fetch, best->GetNode(), "fetching pizzas", chef, now)) return;
    }
    if (richest && Go(Errand::Kind::Collect, richest->GetNode(), "collecting money", chef, now)) return;
    Wait(now);
}

bool Autoplay::Go(Errand::Kind kind, engine::Node* target, const std::string& intent, const Player& chef, double now) {
    if (!target || !Usable(*target)) return false;
    const std::optional<engine::Bounds> zone = RestaurantView::ZoneOf(*target);
    if (!zone) return false;
    const glm::vec2 at = Ground(chef.GetNode()->Position());
    const std::optional<glm::vec2> stand = map_.PlaceIn(*zone, at);
    if (!stand) {
        shunned_.Strike(target, now);
        return false;
    }
    errand_ = Errand{};
    errand_.kind = kind;
    errand_.target = target;
    errand_.zone = *zone;
    errand_.stand = *stand;
    errand_.started = now;
    errand_.nearerAt = now;
    errand_.intent = intent;
    intent_ = intent;
    stalls_ = 0;
    // Zones answer a chef walking in: one standing in the zone already steps out first.
    if (MentalMap::Touches(*zone, at)) {
        if (const std::optional<glm::vec2> outside = map_.PlaceOutside(*zone, at)) {
            errand_.kind = Errand::Kind::StepOut;
            errand_.stand = *outside;
            errand_.zone = engine::Bounds{{outside->x, 0.0f, outside->y}, {outside->x, 0.0f, outside->y}};
            steering_.WalkTo(errand_.stand, errand_.zone);
            return true;
        }
    }
    steering_.WalkTo(*stand, *zone);
    return true;
}

void Autoplay::Wait(double now) {
    errand_ = Errand{};
    errand_.kind = Errand::Kind::Wait;
    errand_.started = now;
    errand_.intent = "waiting";
    intent_ = errand_.intent;
}

bool Autoplay::Usable(const engine::Node& node) const { return shunned_.Allows(node, now_); }

bool Autoplay::Understaffed(double now) {
    const UIManager* ui = UIManager::Instance.Get();
    const WaiterDialog* dialog = ui ? ui->waiterDialog.Get() : nullptr;
    bool shortOfWaiters = false;
    for (const auto& handle : view_.Offices()) {
        const OfficeManager* office = handle.Get();
        if (!office || office->office_For != Office_For::Waiter || !dialog) continue;
        const engine::Node* spawner = office->WaiterSpawner.Get();
        shortOfWaiters = shortOfWaiters || (spawner && spawner->ChildCount() < 2 * dialog->CountLevel());
    }
    if (!shortOfWaiters) {
        understaffedSince_ = -1.0;
    } else if (understaffedSince_ < 0.0) {
        understaffedSince_ = now;
    }
    return shortOfWaiters && now - understaffedSince_ > HireWaitSeconds;
}

bool Autoplay::CounterWantsPizzas(const DeliveryHandler& counter) {
    return Children(counter.PizzaHolder) + Children(counter.BoxHolder) < CounterQueue;
}

bool Autoplay::HoldsBoxes(const Player& chef) {
    const engine::Node* holder = chef._pizzaHolder.Get();
    if (!holder || holder->ChildCount() == 0) return false;
    return !holder->Child(holder->ChildCount() - 1)->CompareTag("pizza");
}

engine::Node* Autoplay::ReachableBike(const glm::vec2& chefAt) const {
    for (const auto& handle : view_.BikeSpawners()) {
        const BikeSpawner* spawner = handle.Get();
        const Bike* bike = spawner ? spawner->Bike.Get() : nullptr;
        // A bike that rode off is a child of the end point and takes nothing more.
        if (!bike || bike->GetNode()->Parent() != spawner->SpawnerPoint.Get()) continue;
        const std::optional<engine::Bounds> zone = RestaurantView::ZoneOf(*bike->GetNode());
        if (zone && map_.PlaceIn(*zone, chefAt)) return bike->GetNode();
    }
    return nullptr;
}

bool Autoplay::BikesReachable(const glm::vec2& chefAt) const {
    for (const auto& handle : view_.BikeSpawners()) {
        const BikeSpawner* spawner = handle.Get();
        if (!spawner) continue;
        if (const Bike* bike = spawner->Bike.Get()) {
            if (const std::optional<engine::Bounds> zone = RestaurantView::ZoneOf(*bike->GetNode())) {
                if (map_.PlaceIn(*zone, chefAt)) return true;
                continue;
            }
        }
        const engine::Node* stop = spawner->StopPoint.Get();
        if (!stop) continue;
        const glm::vec3 at = stop->Position();
        const engine::Bounds around{at - glm::vec3(BikeReach, 0.0f, BikeReach), at + glm::vec3(BikeReach, 0.0f, BikeReach)};
        if (map_.PlaceIn(around, chefAt)) return true;
    }
    return false;
}
