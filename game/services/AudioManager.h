#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/platform/AudioChannel.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

enum class SoundName { PUT = 0, EARNING = 1, REWARD = 2 };

inline engine::EnumNames<SoundName> FieldEnumNames(SoundName) {
    return {{"PUT", SoundName::PUT}, {"EARNING", SoundName::EARNING}, {"REWARD", SoundName::REWARD}};
}

/// One entry of the sound table: a named clip with its playback settings and, once the
/// manager is active, its own channel.
struct Sound {
    SoundName soundName = SoundName::PUT;
    /// The clip by name: "Thump", "Chime" or "Arpeggio" (synthesised at start-up).
    std::string clip;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    std::shared_ptr<engine::AudioChannel> source;

    /// Copies clip, volume, pitch and loop flag onto the channel.
    void AddToSource();

    /// Scene files write an entry as {"soundName": "PUT", "clip": "Thump", "Volume": 0.8, ...}.
    static void DescribeRecord(engine::RecordTable<Sound>& members);
};

/// The game's one sound player and haptics trigger. Plays by name and vibrates, each only
/// while the player has that feedback switched on. Survives scene loads; a manager made
/// by a later scene removes itself.
class AudioManager final : public engine::Component {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<AudioManager> Instance;

    /// The sound table; when a scene leaves it empty, the game's three sounds are used.
    std::vector<Sound> sounds;
    /// The background loop's clip ("Music"); empty for none. It plays while the Sound
    /// switch is on, at `MusicVolume`, dipping to `DuckedVolume` for `DuckSeconds` after
    /// each effect so that the effects stay clear.
    std::string music;
    float MusicVolume = 0.35f;
    float DuckedVolume = 0.12f;
    float DuckSeconds = 0.4f;

    void Play(SoundName name);
    void Vibrate();
    void PlayAndVibrate(SoundName name);
    /// The background loop's channel; null without `music` or before the first activation.
    const engine::AudioChannel* MusicChannel() const { return musicChannel_.get(); }

    static void DescribeFields(engine::FieldTable<AudioManager>& fields);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnDestroyed() override;
    void Update() override;

private:
    std::shared_ptr<engine::AudioChannel> musicChannel_;
    // The music is still being made (see FindSoundClipIfReady).
    bool musicPending_ = false;
    float duckLeft_ = 0.0f;
    float musicVolume_ = 0.0f;
};
