/*
 * Runs the money fly-in in a small UI world and checks where its notes are and when the caller's
 * action runs. The fixture puts the spawner's node and a counter node on one canvas, and each test
 * then advances time by single frames or by seconds. Notes are counted under both nodes, because
 * they start as children of the spawner and end as children of the counter.
 */
#include "game/economy/MoneySpawner.h"

#include <gtest/gtest.h>

#include "../ui/UiFixture.h"
#include "engine/scene/Template.h"

namespace {

struct FlyInFixture : testing_support::UiFixture {
    MoneySpawner* spawner = nullptr;
    engine::Node* counter = nullptr;
    engine::UiRect* rect = nullptr;

    FlyInFixture() {
        engine::Node* node = game.world.CreateNode("flyin", canvas);
        node->SetPosition({300, 900, 0});
        rect = node->AddComponent<engine::UiRect>();
        spawner = node->AddComponent<MoneySpawner>();
        counter = game.world.CreateNode("counter", canvas);
        counter->SetPosition({100, 1800, 0});
        spawner->targetPoint = counter;
        spawner->MoneyPrefab = std::make_shared<engine::FunctionTemplate>(
            "note", [](engine::World& world, engine::Node* parent) { return world.CreateNode("note", parent); });
        game.world.Step(1.0 / 60.0);
    }
    int Notes() const { return spawner->GetNode()->ChildCount() + counter->ChildCount(); }
};

TEST(MoneySpawner, TwentyNotesSwoopIntoTheCounterBeforeTheActionRuns) {
    FlyInFixture fixture;
    fixture.rect->SetSizeDelta({0, 0});  // a zero-sized area: every note at the node
    int paid = 0;
    fixture.spawner->ShowAddMoney([&] { ++paid; });
    EXPECT_EQ(fixture.Notes(), 1);  // the first in the frame the effect starts
    // One note is already out, so 19 more frames at one note each make 20.
    for (int i = 0; i < 19; ++i) fixture.game.world.Step(1.0 / 60.0);
    EXPECT_EQ(fixture.Notes(), 20);
    for (engine::Node* note : fixture.spawner->GetNode()->Children())
        EXPECT_EQ(note->Position(), glm::vec3(300, 900, 0));
    fixture.game.Run(1.0 + 0.95);  // rest, then 0.9 s of flight
    ASSERT_EQ(fixture.counter->ChildCount(), 20);
    EXPECT_EQ(fixture.counter->Child(0)->LocalPosition(), glm::vec3(0));
    // Landing alone does not run the action; the notes are removed from the counter first.
    EXPECT_EQ(paid, 0);
    fixture.game.Run(0.1);
    EXPECT_EQ(fixture.Notes(), 0);
    fixture.game.world.Step(1.0 / 60.0);
    EXPECT_EQ(paid, 1);
}

TEST(MoneySpawner, WithoutAnActionTheEffectJustEnds) {
    FlyInFixture fixture;
    fixture.spawner->ShowAddMoney({});
    fixture.game.Run(3.0);
    EXPECT_EQ(fixture.Notes(), 0);
}

}  // namespace
