#pragma once
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

/// Commits the preference store at the end of every frame, last of the frame's work, so
/// that each frame's writes reach the file together. Add it to the world after the other
/// systems; the store must outlive the world.
class PreferenceCommitter final : public WorldSystem {
public:
    explicit PreferenceCommitter(PreferenceStore& store) : store_(store) {}
    void OnFrameEnd(World& /*world*/) override { store_.CommitFrame(); }

private:
    PreferenceStore& store_;
};

}  // namespace engine
