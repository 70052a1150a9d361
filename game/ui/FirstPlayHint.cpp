/*
 * Leads a new player through dragging, visiting a machine and buying a spot, by polling the scene
 * every frame. Update only moves step_ forward, and a step that ends falls through to the next
 * within the same frame. The machine and spot steps each choose a target, which the code at the
 * end of Update points the arrow at, hiding it when there is none. Finish alone stores the key, so
 * a lesson cut short starts over.
 */
#include "game/ui/FirstPlayHint.h"

#include <cmath>

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

void FirstPlayHint::DescribeFields(engine::FieldTable<FirstPlayHint>& fields) {
    fields.Add("hand", &FirstPlayHint::hand)
        .Add("arrow", &FirstPlayHint::arrow)
        .Add("arrowHeight", &FirstPlayHint::arrowHeight)
        .Add("bob", &FirstPlayHint::bob)
        .Add("swing", &FirstPlayHint::swing);
}

void FirstPlayHint::OnFirstActive() {
    // Taken before any swing, because every later hand position is an offset from it.
    if (engine::Node* node = hand.Get()) handHome_ = node->LocalPosition();
    Show(hand.Get(), false);
    Show(arrow.Get(), false);
    if (Prefs(GetWorld()).HasKey(StoredKey)) step_ = Step::Done;
}

void FirstPlayHint::Show(engine::Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

void FirstPlayHint::Finish() {
    step_ = Step::Done;
    Show(hand.Get(), false);
    Show(arrow.Get(), false);
    Prefs(GetWorld()).SetInt(StoredKey, 1);
}

SpaceController* FirstPlayHint::CheapestAffordableSpot() const {
    const UIManager* ui = UIManager::Instance.Get();
    const int money = ui ? ui->TotalMoney() : 0;
    SpaceController* best = nullptr;
    for (SpaceController* spot : GetWorld().FindObjectsOfType<SpaceController>()) {
        if (spot->earnType != EarnType::Paid || spot->Cost <= 0 || spot->Cost > money) continue;
        // With 100 in hand and costs of 150, 80 and 40, 150 is skipped and 40 wins; on a tie the
        // first found stays.
        if (!best || spot->Cost < best->Cost) best = spot;
    }
    return best;
}

void FirstPlayHint::Update() {
    if (step_ == Step::Done) return;
    const GameManager* game = GameManager::Instance.Get();
    const Player* player = GetWorld().FindObjectOfType<Player>();
    if (!game || game->GameState != GAME_STATE::Start || !player) return;
    clock_ += GetWorld().GetTime().unscaledDeltaTime;

    if (step_ == Step::Waiting) step_ = Step::Drag;
    if (step_ == Step::Drag) {
        if (player->PlayerState == PLAYERSTATE::Run) {
            Show(hand.Get(), false);
            step_ = Step::Machine;
        } else if (engine::Node* node = hand.Get()) {
            Show(node, true);
            node->SetLocalPosition(handHome_ + glm::vec3(std::sin(clock_ * 2.2f) * swing, 0.0f, 0.0f));
            return;
        }
    }

    const engine::Node* target = nullptr;
    if (step_ == Step::Machine) {
        const PizzaMaker* machine = GetWorld().FindObjectOfType<PizzaMaker>();
        // With no machine in the scene this step is passed over, as it could never point anywhere.
        if (player->HolderPizza() > 0 || !machine) {
            step_ = Step::Spot;
            spotsAtStart_ = GetWorld().FindObjectsOfType<SpaceController>().size();
        } else {
            target = machine->GetNode();
        }
    }
    if (step_ == Step::Spot) {
        // A spot bought is paid to 0 and then leaves the scene: either ends the lesson.
        const SpaceController* shown = shownSpot_.Get();
        // An empty handle means a spot has gone only if one was ever set; shownOnce_ tells the two
        // apart.
        const bool paid = shown ? shown->Cost == 0 : shownOnce_;
        if (paid || GetWorld().FindObjectsOfType<SpaceController>().size() < spotsAtStart_) {
            Finish();
            return;
        }
        // When nothing is affordable the arrow hides, but shownSpot_ keeps the last spot so that
        // its purchase still counts.
        if (SpaceController* spot = CheapestAffordableSpot()) {
            shownSpot_ = spot;
            shownOnce_ = true;
            target = spot->GetNode();
        }
    }
    engine::Node* pointer = arrow.Get();
    Show(pointer, target != nullptr);
    if (pointer && target) {
        // The sine is mapped to 0..1, so the arrow floats between 2.8 and 3.05 m at the defaults.
        const float lift = arrowHeight + bob * (0.5f + 0.5f * std::sin(clock_ * 4.0f));
        pointer->SetPosition(target->Position() + glm::vec3(0.0f, lift, 0.0f));
    }
}
