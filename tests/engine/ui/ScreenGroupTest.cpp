#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Image.h"

namespace {

TEST(ScreenGroup, ShowSetsTheFlagsAtOnceAndFadesTheAlphaIn) {
    engine::World world;
    auto* group = world.CreateNode("Screen")->AddComponent<engine::ScreenGroup>();
    group->Hide();
    group->Show(0.5f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksInput);
    EXPECT_EQ(group->Alpha(), 0.0f);
    for (int frame = 0; frame < 12; ++frame) world.Step(0.02);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    for (int frame = 0; frame < 14; ++frame) world.Step(0.02);
    EXPECT_EQ(group->Alpha(), 1.0f);
}

TEST(ScreenGroup, HideClearsEverythingAtOnceAndStopsAFadeIn) {
    engine::World world;
    auto* group = world.CreateNode("Screen")->AddComponent<engine::ScreenGroup>();
    group->Hide();
    group->Show(0.5f);
    world.Step(0.1);
    group->Hide();
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksInput);
    for (int frame = 0; frame < 30; ++frame) world.Step(0.02);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST(ScreenGroup, NestedGroupsMultiplyAlphaAndAllMustAgreeOnTheFlags) {
    engine::World world;
    engine::Node* outer = world.CreateNode("Outer");
    engine::Node* inner = world.CreateNode("Inner", outer);
    auto* outerGroup = outer->AddComponent<engine::ScreenGroup>();
    auto* innerGroup = inner->AddComponent<engine::ScreenGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    auto* image = inner->AddComponent<engine::Image>();
    image->SetColour({1, 1, 1, 0.8f});
    EXPECT_FLOAT_EQ(image->DisplayColour().a, 0.2f);
    outerGroup->interactable = false;
    EXPECT_FALSE(engine::ScreenGroup::InteractableAt(*inner));
    EXPECT_TRUE(engine::ScreenGroup::InteractableAt(*world.CreateNode("Elsewhere")));
    EXPECT_TRUE(engine::ScreenGroup::BlocksInputAt(*inner));
}

TEST(Image, FillAmountIsClampedToZeroOne) {
    engine::World world;
    auto* image = world.CreateNode("Bar")->AddComponent<engine::Image>();
    struct Case { float set; float read; };
    for (auto [set, read] : std::initializer_list<Case>{{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.01f, 1.0f}, {1.0f, 1.0f}}) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->FillAmount(), read) << set;
    }
}

}  // namespace
