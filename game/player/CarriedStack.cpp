/*
 * Keeps a character's carried items as children of one holder node and shows a warning label when
 * the stack is full. Givers push with GetPizza, which may refuse; takers read the top with
 * GetLastPizza and remove it by re-parenting it themselves. Both calls pass their view of the
 * stack to SetMaxWarning, so the label follows hand-overs and queries, not the child count itself.
 * While the label shows, PlaceShowingLabel projects the head anchor to the screen and skips the
 * work once the result has settled.
 */
#include "game/player/CarriedStack.h"

#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "game/core/PrefabHolder.h"
#include "game/core/Screens.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"

int CarriedStack::HolderPizza() const {
    const engine::Node* holder = _pizzaHolder.Get();
    return holder ? holder->ChildCount() : 0;
}

bool CarriedStack::HasMaxPizza() const { return HolderPizza() >= MaxPizzaLimit; }

bool CarriedStack::IsHoldPizza() {
    const engine::Node* top = GetLastPizza();
    return top && top->CompareTag("pizza");
}

bool CarriedStack::IsHoldBox() {
    const engine::Node* top = GetLastPizza();
    return top && !top->CompareTag("pizza");
}

// An empty stack returns before the warning is touched, so the label keeps its last state.
engine::Node* CarriedStack::GetLastPizza() {
    const int count = HolderPizza();
    if (count == 0) return nullptr;
    // Judged before the taker removes the item: a full stack keeps the warning for one more take.
    SetMaxWarning(count >= MaxPizzaLimit);
    // The holder needs no check here: a count above zero proves that it exists.
    return _pizzaHolder->Child(count - 1);
}

void CarriedStack::GetPizza(engine::Node* pizza, bool isBox) {
    engine::Node* holder = _pizzaHolder.Get();
    if (!pizza || !holder) return;
    // Refusal comes before any change to the item, so the giver still has it and can offer it
    // again. Filling the last free place does not raise the warning; the next offer or look at the
    // top does.
    if (HolderPizza() >= MaxPizzaLimit) {
        SetMaxWarning(true);
        return;
    }
    // The joining item's own kind sets the step for the whole height: a box joining two items goes
    // to 3 × 0.1 = 0.3, a pizza to 3 × 0.05 = 0.15 with the default settings.
    const float height = static_cast<float>(HolderPizza() + 1) * (isBox ? settings_.boxStep : settings_.pizzaStep);
    pizza->SetParent(holder, true);
    engine::World& world = GetWorld();
    // The item is ours now: a tween its last holder left running would pull it back off the stack.
    world.Tweens().Kill(*pizza);
    world.Tweens().LocalJump(*pizza, {0.0f, height, 0.0f}, 1.0f, 1, 0.3f).SetEase(engine::Ease::Linear);
    if (settings_.resetRotation) pizza->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    HandOverFeedback();
}

// GetPizza calls this for accepted items only. GetLastPizza does not, so feedback for a leaving
// item is up to the taker.
void CarriedStack::HandOverFeedback() const {
    if (!settings_.feedback) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play(SoundName::PUT);
        audio->Vibrate();
    }
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowCounterWiseInterstitial();
}

void CarriedStack::SetMaxWarning(bool warning) {
    MaxWarning = warning;
    if (engine::Node* label = MaxText.Get()) label->SetActive(warning);
}

void CarriedStack::MakeWarningLabel() {
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    const Screens* screens = Screens::Current();
    engine::Node* parent = screens ? screens->WarningLabelParent() : nullptr;
    if (!prefabs || !prefabs->MaxText || !parent) return;
    engine::Node* label = GetWorld().Instantiate(*prefabs->MaxText, parent);
    // SetMaxWarning records the flag even without a label, so a label made later starts in the
    // right state.
    label->SetActive(MaxWarning);
    MaxText = label;
}

namespace {

// Bit for bit: equal inputs give equal placements.
template <class V>
bool SameBits(const V& a, const V& b) {
    // Stricter than ==, since 0.0 and -0.0 differ here; such a mismatch costs one extra placement
    // and cannot cause a wrong skip.
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

}  // namespace

bool CarriedStack::LabelPlacement::Same(const LabelPlacement& other) const {
    return SameBits(head, other.head) && SameBits(eye, other.eye) && SameBits(eyeTurn, other.eyeTurn) &&
           parent == other.parent && parentVersion == other.parentVersion &&
           SameBits(fieldOfView, other.fieldOfView) && SameBits(screen, other.screen);
}

// Settling takes two placements with equal inputs: the first moves the label, the second finds it
// already there and sets placementSettled_, and the third returns early. The saved local position
// is part of the test, so a label moved by other code is placed again.
void CarriedStack::PlaceShowingLabel() {
    engine::Node* label = MaxText.Get();
    const engine::Node* anchor = MaxTransform.Get();
    const engine::Camera* view = camera.Get();
    if (!label || !anchor || !view) return;
    const engine::Node& eye = *view->GetNode();
    const engine::Node* parent = label->Parent();
    const LabelPlacement now{anchor->Position(),
                             eye.Position(),
                             eye.Rotation(),
                             parent,
                             parent ? parent->WorldVersion() : 0u,
                             view->FieldOfView(),
                             GetWorld().ScreenSize()};
    // Nothing moved since a placement that changed nothing: this one would change nothing.
    if (placementSettled_ && SameBits(label->LocalPosition(), placedLocal_) && now.Same(placed_)) return;
    // Under a canvas, world x and y are screen pixels; the label stays in its own plane.
    const glm::vec3 screen = view->WorldToScreenPoint(now.head);
    // Read before SetPosition, as the comparison at the end needs the position from before this
    // placement.
    const glm::vec3 found = label->LocalPosition();
    label->SetPosition({screen.x, screen.y, label->Position().z});
    placed_ = now;
    placedLocal_ = label->LocalPosition();
    placementSettled_ = SameBits(placedLocal_, found);
}

void CarriedStack::OnDestroyed() { GetWorld().DestroyImmediate(MaxText.Get()); }
