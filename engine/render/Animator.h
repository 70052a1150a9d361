#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/scene/Node.h"

namespace engine {

/// An animation controller: integer parameters by name (the game's "state") and a
/// playback speed. Which clip of the character's model plays is data: `clips` names one
/// clip per value of "state", and `carryClips` the clips played instead while the node
/// `carrying` (a stack holder) holds anything. A change of clip cross-fades over
/// `blendSeconds` of game time; clips play at the playback speed.
class Animator final : public Component {
public:
    static void DescribeFields(FieldTable<Animator>& fields);

    /// The name of the controller, for tools and logs.
    std::string controller;
    /// The holder whose children `CarryClips` play for.
    Handle<Node> carrying;
    /// Length of the cross-fade between two clips, seconds of game time.
    float blendSeconds = 0.15f;

    /// A parameter's value; 0 for one never set.
    int GetInteger(const std::string& name) const;
    /// Sets a parameter; a new value restarts the playback time.
    void SetInteger(const std::string& name, int value);

    /// Clip names by "state" value; a value past the end plays the first.
    const std::vector<std::string>& Clips() const { return clips_; }
    void SetClips(std::vector<std::string> clips);
    /// The same while `carrying` has a child; empty: carrying changes nothing.
    const std::vector<std::string>& CarryClips() const { return carryClips_; }
    void SetCarryClips(std::vector<std::string> clips);

    /// Playback speed, a factor of game time; 1 plays at normal speed, 0 holds still.
    float Speed() const { return speed_; }
    void SetSpeed(float speed);

    /// Seconds of playback since the parameters last changed, at the playback speed.
    float PlaybackTime() const {
        if (dozing_) CatchUp();
        return playbackTime_;
    }

    /// A clip and how far it has played, seconds at the playback speed.
    struct ClipTime {
        std::string clip;
        float seconds = 0.0f;
    };
    /// The clip playing now, the one it fades from, and how far the fade has come (1:
    /// only the current clip shows). Empty clip names before the first update, or
    /// without `clips`.
    const ClipTime& Current() const {
        if (dozing_) CatchUp();
        return current_;
    }
    const ClipTime& Previous() const {
        if (dozing_) CatchUp();
        return previous_;
    }
    float Fade() const { return fade_; }

    /// The clip the parameters ask for now.
    const std::string& WantedClip() const;

protected:
    void Update() override;
    void OnWake() override;

private:
    bool Carried() const {
        const Node* holder = carrying.Get();
        return holder && !carryClips_.empty() && !holder->Children().empty();
    }
    int State() const { return stateSlot_ < 0 ? 0 : parameters_[static_cast<std::size_t>(stateSlot_)].second; }
    const std::string& ChosenClip(bool carried, int state) const;
    /// The clip the parameters ask for, when they changed since it was last chosen.
    void ChooseClip(bool carried, int state);
    /// Adds to the clocks the frames the world would have updated it for while it dozed.
    void CatchUp() const;
    /// Counts the frames dozed through and stops dozing; false when it was not dozing.
    bool StopDozing();
    /// Something that may change the clip is about to change: back to updates every frame.
    void Rouse();

    std::vector<std::string> clips_;
    std::vector<std::string> carryClips_;

    // Parameters are only ever added, so a place in the list, once found, stays right.
    std::vector<std::pair<std::string, int>> parameters_;
    // Where "state" lies in parameters_ (read every frame), or -1 while it was never set.
    int stateSlot_ = -1;
    float speed_ = 1.0f;
    // The clocks; mutable, as a dozing animator brings them up to date when they are read.
    mutable float playbackTime_ = 0.0f;
    mutable ClipTime current_;
    mutable ClipTime previous_;
    float fade_ = 1.0f;
    // Asleep in the world while no fade runs and nothing that chooses the clip changed, as
    // most characters stand, sit or walk for seconds on end: an update would then only add
    // the frame's delta to the clocks. Every frame it skips had the delta of the last one
    // it was updated in (the world wakes it on another), so the clocks take, when read or
    // when it wakes, the same sums, to the bit, that frame by frame updates would have made.
    mutable std::uint64_t countedFrame_ = 0;  // the last frame in the clocks
    float dozeDelta_ = 0.0f;
    bool dozing_ = false;
    // What the clip was last chosen for: the clip follows the state and whether something
    // is carried, and the lists, which only change through their setters; while those stay,
    // so does the clip, and an update only advances the time.
    bool chosen_ = false;
    bool chosenCarried_ = false;
    int chosenState_ = 0;
};

}  // namespace engine
