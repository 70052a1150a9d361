/*
 * Starts one endlessly repeating tween on its node when the component first becomes active. The
 * fields are read only at that moment, so changing them afterwards does not alter the running
 * tween.
 */
#include "bench/restaurant/workload/LoopingTween.h"

#include <glm/vec3.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void LoopingTween::DescribeFields(engine::FieldTable<LoopingTween>& fields) {
    fields.Add("motion", &LoopingTween::motion)
        .Add("seconds", &LoopingTween::seconds)
        .Range(0.05, 60)
        .Add("amount", &LoopingTween::amount)
        .Range(0, 10);
}

void LoopingTween::OnFirstActive() {
    engine::Node& node = *GetNode();
    engine::NodeTweens& tweens = GetWorld().Tweens();
    const glm::vec3 aside = node.Position() + glm::vec3(amount, 0.0f, 0.0f);
    engine::TweenRef tween;
    switch (motion) {
        case LoopingMotion::Move: tween = tweens.Move(node, aside, seconds); break;
        case LoopingMotion::Jump: tween = tweens.Jump(node, aside, amount, 1, seconds); break;
        // The growth is relative to the current local scale: an amount of 0.5 ends at 1.5 times
        // that size.
        case LoopingMotion::Scale: tween = tweens.Scale(node, node.LocalScale() * (1.0f + amount), seconds); break;
    }
    tween.SetLoops(-1, engine::LoopType::Restart);
}
