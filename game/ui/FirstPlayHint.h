#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class SpaceController;

/// Shows a new player what to do, once per profile: from the start of play until the
/// first drag, a hand swings across the screen over "drag to move"; then a soft arrow bobs
/// over the first pizza machine until the chef carries something, then over the cheapest
/// spot the money total affords until a spot is bought. Done, it stores "FirstPlayHint"
/// (only its presence counts, like the overview shot) and never shows again.
class FirstPlayHint final : public engine::Component {
public:
    static constexpr const char* StoredKey = "FirstPlayHint";

    /// The hand and its label, under a canvas; shown while the first drag is awaited.
    engine::Handle<engine::Node> hand;
    /// The arrow, a world node placed over what the player should walk to.
    engine::Handle<engine::Node> arrow;
    /// Metres above the target's node where the arrow floats, and how far it bobs.
    float arrowHeight = 2.8f;
    float bob = 0.25f;
    /// How far the hand swings to each side, canvas units.
    float swing = 160.0f;

    enum class Step { Waiting, Drag, Machine, Spot, Done };
    Step CurrentStep() const { return step_; }

    static void DescribeFields(engine::FieldTable<FirstPlayHint>& fields);

protected:
    void OnFirstActive() override;
    void Update() override;

private:
    void Finish();
    void Show(engine::Node* node, bool shown);
    /// The affordable spot with the lowest remaining cost, or null.
    SpaceController* CheapestAffordableSpot() const;

    Step step_ = Step::Waiting;
    float clock_ = 0.0f;
    glm::vec3 handHome_{0.0f};
    std::size_t spotsAtStart_ = 0;
    /// The spot the arrow last pointed at: paid in full (or gone), the lesson is over.
    engine::Handle<SpaceController> shownSpot_;
    bool shownOnce_ = false;
};
