#pragma once
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

enum class LoopingMotion { Move, Jump, Scale };

inline engine::EnumNames<LoopingMotion> FieldEnumNames(LoopingMotion) {
    return {{"Move", LoopingMotion::Move}, {"Jump", LoopingMotion::Jump}, {"Scale", LoopingMotion::Scale}};
}

/// A small thing on the floor that moves, hops or swells with one of the world's tweens,
/// over and over from the start: the ambient tweens of the workload the benchmark is
/// compared on, which the game's own play does not keep running.
class LoopingTween final : public engine::Component {
public:
    LoopingMotion motion = LoopingMotion::Move;
    /// One loop's length, seconds.
    float seconds = 0.5f;
    /// How far it moves or hops, metres; how much it grows, as a share of its size.
    float amount = 0.5f;

    /// Scene fields: "motion" ("Move", "Jump", "Scale"), "seconds", "amount".
    static void DescribeFields(engine::FieldTable<LoopingTween>& fields);

protected:
    void OnFirstActive() override;
};
