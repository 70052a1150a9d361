/*
 * Swings a needle as a sine of the game clock and turns the angle at which it is sampled into a
 * reward. TurnOnMovement starts a task that moves the needle each frame while isRotating holds.
 * OnClickReward must sample the angle before ReceivedReward is called, because the latter reads
 * only the stored SuiAngle.
 */
#include "game/ui/RewardMeter.h"

#include <cmath>

#include "engine/core/Rotation.h"
#include "engine/scene/World.h"

void RewardMeter::OnFirstActive() {
    if (auto* button = RewardBTN.Get()) button->onClick.Add(*this, [this] { OnClickReward(); });
}

void RewardMeter::TurnOnMovement() {
    isRotating = true;
    StartTask(startMovement());
}

engine::Task RewardMeter::startMovement() {
    // The flag is tested once per frame, so clearing it ends the task at its next resumption and
    // leaves the needle where it was.
    while (isRotating) {
        // The phase comes from the game clock, not from when the swing was turned on.
        const double t = GetWorld().GetTime().gameTime;
        const float angle = AnglesMovement * static_cast<float>(std::sin(t * static_cast<double>(speed)));
        if (auto* needle = Sui.Get()) needle->SetRotation(engine::EulerToRotation({0.0f, 0.0f, angle}));
        co_await engine::NextFrame{};
    }
}

void RewardMeter::OnClickReward() {
    const engine::Node* needle = Sui.Get();
    if (!needle) return;
    const float z = engine::RotationToEuler(needle->Rotation()).z;
    // A reading above 48 is subtracted from 360, so 345 becomes 15, which pays 300.
    SuiAngle = z > 48.0f ? 360.0f - z : z;
}

int RewardMeter::ReceivedReward() {
    isRotating = false;
    // Both limits are exclusive: exactly 10 pays 300 and exactly 30 pays 100.
    if (SuiAngle < 10.0f) return 500;
    if (SuiAngle < 30.0f) return 300;
    return 100;
}

void RewardMeter::DescribeFields(engine::FieldTable<RewardMeter>& fields) {
    fields.Add("AnglesMovement", &RewardMeter::AnglesMovement)
        .Range(0, 180)
        .Add("Sui", &RewardMeter::Sui)
        .Add("speed", &RewardMeter::speed)
        .Range(0.01, 50)
        .Add("RewardBTN", &RewardMeter::RewardBTN)
        .Method("TurnOnMovement", &RewardMeter::TurnOnMovement)
        .Method("TurnOffMovement", &RewardMeter::TurnOffMovement)
        .Method("OnClickReward", &RewardMeter::OnClickReward);
}
