#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {

/// An animation controller: integer parameters by name (the game's "state") and a
/// playback speed. The renderer turns the controller's motion set (`controller`, e.g.
/// "Character") and the parameters into simple procedural motion; the playback time it
/// needs runs here, scaled by the speed, and restarts whenever a parameter changes value.
class Animator final : public Component {
public:
    static void DescribeFields(FieldTable<Animator>& fields);

    /// The name of the motion set the renderer plays.
    std::string controller;

    /// A parameter's value; 0 for one never set.
    int GetInteger(const std::string& name) const;
    /// Sets a parameter; a new value restarts the playback time.
    void SetInteger(const std::string& name, int value);

    /// Playback speed, a factor of game time; 1 plays at normal speed, 0 holds still.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    /// Seconds of playback since the parameters last changed, at the playback speed.
    float PlaybackTime() const { return playbackTime_; }

protected:
    void Update() override;

private:
    std::vector<std::pair<std::string, int>> parameters_;
    float speed_ = 1.0f;
    float playbackTime_ = 0.0f;
};

}  // namespace engine
