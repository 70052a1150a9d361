#pragma once
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

/// Puts the preference store into a world: components reach it through
/// GetWorld().GetSystem<PreferenceSystem>()->Store(), and it is committed at the end of
/// every frame, last of the frame's work, so that each frame's writes reach the file
/// together. The store must outlive the world.
class PreferenceSystem final : public WorldSystem {
public:
    explicit PreferenceSystem(PreferenceStore& store) : store_(store) {}
    PreferenceStore& Store() const { return store_; }
    void OnFrameEnd(World& /*world*/) override { store_.CommitFrame(); }

private:
    PreferenceStore& store_;
};

}  // namespace engine
