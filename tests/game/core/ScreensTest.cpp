/*
 * Checks what Screens::Current returns as screens are registered, replaced and destroyed.
 * SetCurrent takes no world, so the registration is shared by all of them and each test registers
 * its own screens before reading it. Two small components serve as subjects, one that implements
 * Screens and one that does not.
 */
#include "game/core/Screens.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace {

class FakeScreens final : public engine::Component, public Screens {
public:
    void ShowMoney(int /*total*/) override {}
    engine::Node* WarningLabelParent() const override { return nullptr; }
    engine::Event* UpgradeUpdates(UpgradeGroup /*group*/) override { return nullptr; }
    bool SoundOn() const override { return true; }
    bool VibrationOn() const override { return true; }
};

class NotScreens final : public engine::Component {};

// The screens are looked up every frame from a pointer cast once at registration: it must
// follow every registration and never outlive the component it names.
TEST(Screens, CurrentIsTheLastRegisteredScreensWhileItLives) {
    engine::World world;
    auto* first = world.CreateNode("First")->AddComponent<FakeScreens>();
    auto* second = world.CreateNode("Second")->AddComponent<FakeScreens>();
    Screens::SetCurrent(*first);
    EXPECT_EQ(Screens::Current(), first);
    Screens::SetCurrent(*second);
    EXPECT_EQ(Screens::Current(), second);
    // The first screens are still alive here, yet they do not come back by themselves: the result
    // is null until they are registered again.
    world.DestroyImmediate(second->GetNode());
    EXPECT_EQ(Screens::Current(), nullptr) << "the registered screens died";
    Screens::SetCurrent(*first);
    EXPECT_EQ(Screens::Current(), first);
    Screens::SetCurrent(*world.CreateNode("Other")->AddComponent<NotScreens>());
    EXPECT_EQ(Screens::Current(), nullptr) << "a component that is not the screens replaces them with none";
}

TEST(Screens, NoneOnceTheWorldOfTheRegisteredScreensIsGone) {
    {
        engine::World world;
        // Nothing withdraws this registration; the end of the world's scope alone has to make
        // Current return null.
        Screens::SetCurrent(*world.CreateNode("Screens")->AddComponent<FakeScreens>());
        ASSERT_NE(Screens::Current(), nullptr);
    }
    EXPECT_EQ(Screens::Current(), nullptr);
}

}  // namespace
