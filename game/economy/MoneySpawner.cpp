/*
 * Plays the money reward effect as one coroutine that ShowAddMoney starts and that ends by running
 * the caller's action. Each run keeps its own list of notes, so overlapping rewards do not mix. It
 * needs CurrentRect, found at first activation, and targetPoint from the scene.
 */
#include "game/economy/MoneySpawner.h"

#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"

void MoneySpawner::OnFirstActive() { CurrentRect = GetComponent<engine::UiRect>(); }

void MoneySpawner::ShowAddMoney(std::function<void()> action) { StartTask(ShowMoney(std::move(action))); }

glm::vec3 MoneySpawner::RandomVectorFromRect(const engine::UiRect& rect) const {
    const engine::Rect area = rect.LocalRect();
    const glm::vec3 origin = rect.GetNode()->Position();
    // No scaling between the rectangle's units and world units, as the effect was tuned.
    return {engine::Random::Range(area.min.x, area.max.x) + origin.x,
            engine::Random::Range(area.min.y, area.max.y) + origin.y, origin.z};
}

engine::Task MoneySpawner::ShowMoney(std::function<void()> action) {
    std::vector<engine::Handle<engine::Node>> notes;
    for (int i = 0; i < 20; ++i) {
        const engine::UiRect* rect = CurrentRect.Get();
        if (MoneyPrefab && rect) {
            const glm::vec3 at = RandomVectorFromRect(*rect);
            engine::Node* note = GetWorld().Instantiate(*MoneyPrefab, GetNode());
            note->SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            notes.emplace_back(note);
        }
        // Outside the check, so the pop-up phase lasts 20 frames even when no note can be made.
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{1.0};
    // With no target the notes stay where they popped up, but they are still destroyed and the
    // action still runs.
    engine::Node* target = targetPoint.Get();
    for (const auto& handle : notes) {
        engine::Node* note = handle.Get();
        if (!note || !target) continue;
        note->SetParent(target);
        GetWorld().Tweens().LocalMove(*note, {0.0f, 0.0f, 0.0f}, 0.9f).SetEase(engine::Ease::InBack);
    }
    // The flight's 0.9 fits inside this second, so the notes arrive before they are removed.
    co_await engine::WaitSeconds{1.0};
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) GetWorld().Destroy(it->Get());
    co_await engine::NextFrame{};
    if (action) action();
}

void MoneySpawner::DescribeFields(engine::FieldTable<MoneySpawner>& fields) {
    fields.Add("targetPoint", &MoneySpawner::targetPoint).Add("MoneyPrefab", &MoneySpawner::MoneyPrefab);
}
