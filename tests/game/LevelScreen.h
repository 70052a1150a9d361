#pragma once
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "GameAssets.h"
#include "GameSystems.h"
#include "GameWorld.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"

namespace testing_support {

/// A shipped level as a player sees it on the 1080 x 1920 reference screen: started from
/// the home scene (whose screens manager brings the HUD), on a store of its own.
struct LevelScreen {
    static constexpr double Frame = 1.0 / 60.0;

    /// `prepare` fills the store before anything loads.
    template <class Prepare>
    LevelScreen(int level, Prepare prepare) : platform(GameWorld::HeadlessSettings()) {
        prepare(*store);
        world.SetScreenSize({1080.0f, 1920.0f});
        loader = &AddGameSystems(world, platform, *store);
        EXPECT_TRUE(loader->LoadScene(world, 0));
        Run(0.6);  // the level selection fades in
        Tap(level == 1 ? "Lvl1Select" : "Lvl2Select");
        for (int frames = 0; frames < 300 && !(loader->ActiveSceneBuildIndex() == level && Chef()); ++frames) Step();
        EXPECT_EQ(loader->ActiveSceneBuildIndex(), level);
        Run(0.6);  // the start screen fades in
    }

    void Step() { world.Step(Frame); }
    void Run(double seconds) {
        for (int frames = static_cast<int>(seconds / Frame + 0.5); frames > 0; --frames) Step();
    }
    void Tap(const std::string& name) {
        engine::Node* node = world.FindNode(name);
        ASSERT_TRUE(node) << name;
        const glm::vec2 at = node->GetComponent<engine::UiRect>()->ScreenRect().Center();
        world.GetPointer().Press(at);
        Step();
        world.GetPointer().Release(at);
        Step();
    }
    void TapToPlay() {
        Tap("TapToPlay");
        EXPECT_TRUE(GameManager::Instance && GameManager::Instance->GameState == GAME_STATE::Start);
    }

    Player* Chef() const { return world.FindObjectOfType<Player>(); }
    const engine::Camera& Camera() const { return *engine::Camera::Main(world); }

    /// The box around a world box's corners as the camera sees them; empty (min above max)
    /// when a corner is behind the camera.
    engine::Rect ScreenRectOf(const engine::Bounds& box) const {
        engine::Rect rect{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                               corner & 4 ? box.max.z : box.min.z};
            const glm::vec3 seen = Camera().WorldToScreenPoint(at);
            if (seen.z <= 0.0f) return {glm::vec2(1.0f), glm::vec2(0.0f)};
            rect.min = glm::min(rect.min, glm::vec2(seen));
            rect.max = glm::max(rect.max, glm::vec2(seen));
        }
        return rect;
    }

    /// Where a world label (a screen rectangle outside any canvas) is drawn: at its node's
    /// place, facing the camera, one unit of its rectangle the node's world scale in metres.
    engine::Rect ScreenRectOfLabel(const engine::UiRect& label) const {
        const engine::Node& node = *label.GetNode();
        const glm::vec3 seen = Camera().WorldToScreenPoint(node.Position());
        const float tanHalf = std::tan(glm::radians(Camera().FieldOfView()) * 0.5f);
        const float pixelsPerUnit = node.LossyScale().x * world.ScreenSize().y / (2.0f * seen.z * tanHalf);
        const engine::Rect local = label.LocalRect();
        return {glm::vec2(seen) + local.min * pixelsPerUnit, glm::vec2(seen) + local.max * pixelsPerUnit};
    }

    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    engine::PlatformServices platform;
    engine::World world;
    engine::SceneLoader* loader = nullptr;
};

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace testing_support
