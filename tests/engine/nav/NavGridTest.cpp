/*
 * Scans small box scenes into a grid and checks which cells agents may stand on, how later scans
 * pick up changes, where paths end and how bad settings are reported. NavScene supplies the world,
 * the floor and a configured grid, and each test adds its obstacles before it queries that grid.
 * Expected values follow from three measures: 0.25 m cells, a 0.25 m agent radius and the edges of
 * the boxes.
 */
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "NavScene.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"

namespace {

using testing_support::FloorLayer;
using testing_support::NavScene;
using testing_support::ObstacleLayer;

// Flattens the walkable flags in index order, so two maps of the same layout can be compared with
// a single equality check.
std::vector<bool> Cells(const engine::GridMap& map) {
    std::vector<bool> cells;
    for (int i = 0; i < map.Layout().CellCount(); ++i) cells.push_back(map.Walkable(i));
    return cells;
}

// Grid cell centres lie at odd multiples of 0.125 m.
TEST(NavGrid, FloorIsWalkableWhereNoObstacleWidenedByTheRadiusStands) {
    NavScene scene;
    // Widened by the 0.25 m radius, this blocks x and z from 1.25 to 2.75. The centre at 2.625 is
    // therefore blocked and the one at 2.875 is free. At the corner the straight distance counts:
    // (2.625, 2.625) is about 0.18 m away and blocked.
    scene.Obstacle({2, 0, 2}, {1, 1, 1});                                // x and z 1.5..2.5
    scene.Box("lamp", ObstacleLayer, {-2, 2.5f, 2}, {1, 0.5f, 1});       // above the agents' heads
    scene.Box("rug", ObstacleLayer, {2, 0.05f, -2}, {1, 0.1f, 1});       // within a step of the floor
    scene.Box("crate", 3, {-2, 0.5f, -2}, {1, 1, 1});                    // on a layer that is no obstacle
    scene.Box("raised floor", FloorLayer, {-4, 0.5f, 0}, {1, 1, 1});     // floor, on top of the floor
    // This box is on the obstacle layer like the first one, so being a trigger is all that keeps
    // its cells walkable.
    auto* zone = scene.Obstacle({0, 0, 3.5f}, {1, 1, 1});
    zone->SetTrigger(true);
    scene.grid->Scan();
    struct Probe {
        const char* what;
        glm::vec3 at;
        bool walkable;
    };
    for (const auto& probe : std::initializer_list<Probe>{
             {"open floor", {0.125f, 0, 0.125f}, true},
             {"under the obstacle", {2.125f, 0, 2.125f}, false},
             {"0.125 m from the obstacle", {2.625f, 0, 2.125f}, false},
             {"0.375 m from the obstacle", {2.875f, 0, 2.125f}, true},
             {"beside its corner", {2.625f, 0, 2.625f}, false},
             {"0.395 m from its corner", {2.875f, 0, 2.625f}, true},
             {"under the lamp", {-2.125f, 0, 2.125f}, true},
             {"on the rug", {2.125f, 0, -2.125f}, true},
             {"under the crate", {-2.125f, 0, -2.125f}, true},
             {"on the raised floor", {-4.125f, 0, 0.125f}, true},
             {"in a trigger zone", {0.125f, 0, 3.625f}, true},
             {"past the floor's edge", {5.125f, 0, 0.125f}, false},
         }) {
        EXPECT_EQ(scene.grid->IsWalkable(probe.at), probe.walkable) << probe.what;
    }
    // The layout works in the ground plane, so the pair passed here is world x and z. The column
    // and row it gives are combined into the index that FloorHeight takes.
    const int cell = scene.grid->Map().Layout().Index(scene.grid->Map().Layout().CellX({-4.125f, 0.125f}),
                                                      scene.grid->Map().Layout().CellZ({-4.125f, 0.125f}));
    // The raised box is centred at y = 0.5 and is 1 m tall, so its top is at 1. A height of 0
    // would mean the lower floor had been picked.
    EXPECT_FLOAT_EQ(scene.grid->Map().FloorHeight(cell), 1.0f);
}

// Changes one collider at a time and checks that each rescan stays small yet gives the same cells
// as a grid scanned from nothing. The scene is large on purpose: 22 by 32 m of grid is 88 by 128
// cells, so a rescan must stay below 1126 of 11264.
TEST(NavGrid, RescanRedoesOnlyTheChangedAreaAndMatchesAFullScan) {
    NavScene scene(20, 30);
    for (int i = 0; i < 6; ++i) scene.Obstacle({-6.0f + 2.5f * static_cast<float>(i), 0, 4}, {1.2f, 1, 0.8f});
    EXPECT_TRUE(scene.grid->Scan().full);

    const int cells = scene.grid->Map().Layout().CellCount();
    auto rescanAndCompare = [&](const char* what) {
        const engine::GridScanner::Result result = scene.grid->Scan();
        EXPECT_FALSE(result.full) << what;
        EXPECT_LT(result.cellsScanned, cells / 10) << what;
        // A fresh grid with the same settings scans everything: the reference.
        engine::NavGrid* reference = scene.world.CreateNode("reference")->AddComponent<engine::NavGrid>();
        reference->size = scene.grid->size;
        reference->walkableMask = scene.grid->walkableMask;
        reference->obstacleMask = scene.grid->obstacleMask;
        reference->agentRadius = scene.grid->agentRadius;
        EXPECT_TRUE(reference->Scan().full);
        EXPECT_EQ(Cells(scene.grid->Map()), Cells(reference->Map())) << what;
        // The reference goes away at once, so each step compares against a new grid whose first
        // scan is a full one.
        scene.world.DestroyImmediate(reference->GetNode());
        return result;
    };
    const std::uint64_t version = scene.grid->Version();
    // The first scan has already taken in all the obstacles, so this one must visit no cell and
    // leave the version alone. The version is expected to grow once cells really change.
    EXPECT_EQ(scene.grid->Scan().cellsScanned, 0) << "nothing changed";
    EXPECT_EQ(scene.grid->Version(), version);

    engine::BoxCollider* added = scene.Obstacle({3, 0, -5}, {2, 1, 1});
    EXPECT_GT(rescanAndCompare("added").cellsChanged, 0);
    EXPECT_GT(scene.grid->Version(), version);
    // A move touches two places: the cells left behind have to open up and those at the new
    // position have to close. Missing either one shows up as a difference from the reference.
    added->GetNode()->SetPosition({-3, 0.5f, -8});
    rescanAndCompare("moved");
    added->GetNode()->SetLocalEulerAngles({0, 30, 0});
    rescanAndCompare("turned");
    added->SetSize({added->Size().x, added->Size().y, 3});
    rescanAndCompare("grown");
    // Box and ball share one node and are both new to the next scan. The box stays enabled when
    // the ball is switched off at the end, so its cells must remain blocked.
    engine::Node* pair = scene.Box("box and ball", ObstacleLayer, {5, 0.4f, 5}, {1, 1, 1})->GetNode();
    auto* ball = pair->AddComponent<engine::SphereCollider>();
    ball->SetRadius(0.6f);
    rescanAndCompare("a second shape");
    scene.world.DestroyImmediate(added->GetNode());
    rescanAndCompare("removed");
    ball->SetEnabled(false);
    rescanAndCompare("switched off");
}

TEST(NavGrid, PathsKeepToWalkableCellsAndEndAsNearAsTheFloorAllows) {
    NavScene scene;
    scene.Obstacle({2, 0, 0}, {2, 1, 2});
    // A closed room with a 2 m floor inside, around (-3, 0, 3).
    scene.Obstacle({-3, 0, 1.85f}, {2.6f, 1, 0.3f});
    scene.Obstacle({-3, 0, 4.15f}, {2.6f, 1, 0.3f});
    scene.Obstacle({-4.15f, 0, 3}, {0.3f, 1, 2.6f});
    scene.Obstacle({-1.85f, 0, 3}, {0.3f, 1, 2.6f});
    // The gap bounds are measured from the requested target. For "onto the obstacle" the widened
    // box starts at x = 0.75, so the nearest free centre is at 0.625, about 1.38 m from the target
    // and within 1.25 to 1.45.
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::vec3 to;
        engine::PathStatus status;
        float minEndGap;  // metres from `to` to the end of the path
        float maxEndGap;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"in sight", {-3, 0, -3}, {3, 0, -3}, engine::PathStatus::Complete, 0, 0},
             {"around the obstacle", {0, 0, 0}, {4, 0, 0.5f}, engine::PathStatus::Complete, 0, 0},
             {"onto the obstacle", {-1, 0, -3}, {2, 0, 0}, engine::PathStatus::Partial, 1.25f, 1.45f},
             {"into the closed room", {0, 0, -3}, {-3, 0, 3}, engine::PathStatus::Partial, 1.4f, 1.8f},
             {"from inside the obstacle", {2, 0, 0}, {-1, 0, -4}, engine::PathStatus::Complete, 0, 0},
             {"off the floor", {0, 0, 0}, {20, 0, 0}, engine::PathStatus::Partial, 15.0f, 15.4f},
         }) {
        // No Scan call comes before this, so the query also has to work on a grid that was not
        // scanned explicitly.
        const engine::NavPath path = scene.grid->FindPath(c.from, c.to);
        EXPECT_EQ(path.status, c.status) << c.what;
        // Stops the test here because back() on an empty vector is undefined.
        ASSERT_FALSE(path.corners.empty()) << c.what;
        const glm::vec3 end = path.corners.back();
        const float gap = glm::length(glm::vec2(end.x - c.to.x, end.z - c.to.z));
        EXPECT_GE(gap, c.minEndGap - 1e-4f) << c.what;
        EXPECT_LE(gap, c.maxEndGap + 1e-4f) << c.what;
        EXPECT_TRUE(scene.grid->IsWalkable(end)) << c.what;
        // Every leg stays on walkable cells, except a first leg out of a blocked start.
        glm::vec2 at(c.from.x, c.from.z);
        // The corners leave out the start, so leg 0 runs from `c.from` to the first corner.
        for (std::size_t i = 0; i < path.corners.size(); ++i) {
            const glm::vec2 next(path.corners[i].x, path.corners[i].z);
            if (i > 0 || scene.grid->IsWalkable(c.from)) {
                EXPECT_TRUE(scene.grid->Map().LineOfSight(at, next)) << c.what << " leg " << i;
            }
            at = next;
        }
    }
    EXPECT_EQ(scene.grid->FindPath({-3, 0, -3}, {3, 0, -3}).corners.size(), 1u);
    // The counter belongs to the latest search, so this check has to follow the straight FindPath
    // directly.
    EXPECT_EQ(scene.grid->LastSearchExpanded(), 0) << "a straight line needs no search";
}

TEST(NavGrid, BadSettingsAreReportedAndScannedWithUsableOnes) {
    NavScene scene;
    std::vector<std::string> errors;
    // The listener holds a reference to the local `errors`, so it is removed before the first
    // ASSERT, which could otherwise return with it still registered.
    const int listener = engine::Log::AddListener([&errors](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    scene.grid->cellSize = 0;
    scene.grid->SetObstacleLayers({ObstacleLayer, 40});
    scene.grid->Scan();
    engine::Log::RemoveListener(listener);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("layer 40"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("cellSize 0"), std::string::npos) << errors[1];
    // The valid layer survives and only 40 is dropped. The zero cell size is likewise replaced by
    // 0.25 in the layout, so the scan still gives a walkable floor.
    EXPECT_EQ(scene.grid->obstacleMask, engine::LayerBit(ObstacleLayer));
    EXPECT_FLOAT_EQ(scene.grid->Map().Layout().cellSize, 0.25f);
    EXPECT_TRUE(scene.grid->IsWalkable({0, 0, 0}));
}

}  // namespace
