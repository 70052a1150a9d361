#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Button.h"

/// The swinging needle of the reward meter: the closer to rest it is stopped, the larger
/// the reward (500 within 10 degrees, 300 within 30, else 100).
class RewardMeter final : public engine::Component {
public:
    /// Amplitude of the swing, degrees.
    float AnglesMovement = 60.0f;
    /// The needle; it turns about its forward axis.
    engine::Handle<engine::Node> Sui;
    /// Rate of the swing, radians per second.
    float speed = 3.0f;
    engine::Handle<engine::Button> RewardBTN;
    /// Deviation from rest at the last sample, degrees.
    float SuiAngle = 0.0f;
    bool isRotating = false;

    void TurnOnMovement();
    void TurnOffMovement() { isRotating = false; }
    /// Stops the needle and returns the reward for the last sampled angle.
    int ReceivedReward();
    /// Samples the needle's angle into SuiAngle (the swing goes on).
    void OnClickReward();

    static void DescribeFields(engine::FieldTable<RewardMeter>& fields);

protected:
    void OnFirstActive() override;

private:
    engine::Task startMovement();
};
