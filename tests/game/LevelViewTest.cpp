// The shipped levels through their follow cameras on the reference screen: wherever the
// chef walks, it stays where the level is seen (below the top bar, above the banner), and
// the spot it stands on is whole on screen with its price clear of every button.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "LevelScreen.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGrid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/dining/TableController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/CameraFollower.h"
#include "game/ui/PlayView.h"

namespace {

using testing_support::Inside;
using testing_support::LevelScreen;
using testing_support::Overlap;

// Plays the shipped levels on the reference screen and checks where things land in screen
// coordinates. LevelScreen starts each level from the home scene and turns world boxes and price
// labels into rectangles, which are compared with the free area and buttons measured by PlayView.
// The two walking tests share WalksEverywhereInView, which visits the stops gathered by StopsOf.
// The others watch the one-time wide shot and the start screen. Preferences that steer a run must
// be set in the callback given to LevelScreen, since it runs before any scene loads.
std::string Describe(const engine::Rect& rect) {
    std::ostringstream text;
    text << "(" << rect.min.x << ", " << rect.min.y << ")-(" << rect.max.x << ", " << rect.max.y << ")";
    return text.str();
}

// A place for the chef to walk to. For a corner of the floor `spot` stays null, which makes the
// walk skip the zone and price checks. The pointer is borrowed from the world, so a Stop must not
// outlive its level.
struct Stop {
    std::string name;
    glm::vec3 at;
    const SpaceController* spot = nullptr;
};

/// Every spot on sale, then the four corners of the floor the chef can reach: the walkable
/// cells farthest out along each diagonal.
std::vector<Stop> StopsOf(LevelScreen& level) {
    std::vector<Stop> stops;
    for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) {
        stops.push_back({spot->GetNode()->Name(), spot->GetNode()->Position(), spot});
    }
    engine::Navigation* navigation = level.world.GetSystem<engine::Navigation>();
    engine::NavGrid* grid = navigation->GridAt(level.Chef()->GetNode()->Position());
    EXPECT_TRUE(grid);
    if (!grid) return stops;
    grid->Scan();
    const engine::GridMap& map = grid->Map();
    const glm::vec3 start = level.Chef()->GetNode()->Position();
    // Cells outside the region the chef starts in are passed over below, since a walkable cell cut
    // off from the chef could never be reached.
    const int home = map.Region(map.NearestWalkable({start.x, start.z}, -1));
    for (const glm::vec2 diagonal : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        int best = -1;
        for (int cell = 0; cell < map.Layout().CellCount(); ++cell) {
            if (!map.Walkable(cell) || map.Region(cell) != home) continue;
            // The dot product ranks cells along the diagonal. For (1, -1), a cell centred at x 3,
            // z 5 scores -2 and one at x 5, z -3 scores 8, so the second is farther out. The y of
            // these two-part vectors is the world's z.
            const float outward = glm::dot(map.Layout().CellCenter(cell), diagonal);
            // Strictly greater, so among equally distant cells the first one met wins and the
            // stops stay the same from run to run.
            if (best < 0 || outward > glm::dot(map.Layout().CellCenter(best), diagonal)) best = cell;
        }
        const glm::vec2 corner = map.Layout().CellCenter(best);
        stops.push_back({"corner " + std::to_string(int(diagonal.x)) + "," + std::to_string(int(diagonal.y)),
                         {corner.x, 0.0f, corner.y}});
    }
    return stops;
}

// Walks the chef to each stop in turn, beginning where the last walk ended, and checks the view on
// every frame of the way and again once the chef stands still.
void WalksEverywhereInView(int levelNumber) {
    // The overview shot has a test of its own; here the camera only follows.
    LevelScreen level(levelNumber, [](engine::PreferenceStore& store) {
        store.SetInt("isFocusToCustomer", 1);
        store.SetInt("Lvl2Select", 1);
    });
    level.TapToPlay();
    ASSERT_TRUE(CameraFollower::Instance) << "the level's camera rig follows the chef";
    engine::Node& chef = *level.Chef()->GetNode();
    engine::NavAgent& legs = *chef.GetComponent<engine::NavAgent>();
    // Measured once after play starts and reused for the whole walk, so the bars and buttons are
    // taken to stay put.
    const PlayView view = PlayView::Of(level.world);
    ASSERT_FALSE(view.Buttons().empty());
    // Screen y grows upwards: the top bar lowers the area's maximum below 1920 and the banner
    // lifts its minimum above 0. Without these two checks an unmeasured bar would quietly make the
    // later ones easier to pass.
    EXPECT_LT(view.Area().max.y, 1920.0f) << "the top bar is measured";
    EXPECT_GT(view.Area().min.y, 0.0f) << "the banner is measured";

    for (const Stop& stop : StopsOf(level)) {
        SCOPED_TRACE(stop.name);
        legs.canMove = true;
        legs.SetDestination(stop.at);
        int framesOutOfView = 0;
        glm::vec3 worst{0.0f};
        // At most 1800 frames, or 30 seconds of game time, so a chef that gets stuck fails the
        // assertion below and does not hang the test.
        for (int frame = 0; frame < 30 * 60 && !legs.ReachedEndOfPath(); ++frame) {
            level.Step();
            const glm::vec3 seen = level.Camera().WorldToScreenPoint(chef.Position());
            // Depth is tested first because a point behind the camera has no meaningful place on
            // the screen.
            if (seen.z <= 0.0f || !view.Area().Contains(glm::vec2(seen))) {
                ++framesOutOfView;
                // Holds the latest miss, not the farthest one; it only serves the failure message.
                worst = seen;
            }
        }
        ASSERT_TRUE(legs.ReachedEndOfPath());
        // A path can end short of its goal, so arriving is not enough. Height is left out because
        // the corner stops are given y = 0 whatever the floor's height.
        EXPECT_LT(glm::distance(glm::vec2(chef.Position().x, chef.Position().z), glm::vec2(stop.at.x, stop.at.z)), 0.5f);
        level.Run(1.5);  // the camera settles on the chef
        const glm::vec3 seen = level.Camera().WorldToScreenPoint(chef.Position());
        if (!view.Area().Contains(glm::vec2(seen))) ++framesOutOfView, worst = seen;
        EXPECT_EQ(framesOutOfView, 0) << "e.g. at (" << worst.x << ", " << worst.y << ") outside " << Describe(view.Area());
        EXPECT_TRUE(view.SeesClearly(glm::vec2(seen))) << "the chef stands under a button";
        // No price in view, the spot's own or another's, hides under a button.
        for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) {
            if (!spot->CostTxt) continue;
            // The text's parent carries the rectangle of the whole price tag, so the tag is
            // measured and not just its digits.
            const engine::UiRect* tag = spot->CostTxt->GetNode()->Parent()->GetComponent<engine::UiRect>();
            const engine::Rect label = level.ScreenRectOfLabel(*tag);
            // Tags wholly outside the free area are skipped. Overlap compares strictly, so a tag
            // that merely touches the area's edge is skipped too.
            if (!Overlap(label, view.Area())) continue;
            for (const engine::Rect& button : view.Buttons()) {
                EXPECT_FALSE(Overlap(label, button)) << spot->GetNode()->Name() << " price " << Describe(label)
                                                     << " under button " << Describe(button);
            }
        }

        if (!stop.spot) continue;
        const engine::BoxCollider* zone = stop.spot->GetNode()->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(zone && stop.spot->CostTxt);
        // This is the upright box around the zone's eight projected corners, so it is at least as
        // large as the zone looks on screen.
        const engine::Rect floor = level.ScreenRectOf(zone->WorldBounds());
        EXPECT_TRUE(Inside(floor, view.Area())) << "spot " << Describe(floor) << " in view " << Describe(view.Area());
        const engine::UiRect* price = stop.spot->CostTxt->GetNode()->Parent()->GetComponent<engine::UiRect>();
        ASSERT_TRUE(price);
        const engine::Rect label = level.ScreenRectOfLabel(*price);
        EXPECT_TRUE(Inside(label, view.Area())) << "price " << Describe(label) << " in view " << Describe(view.Area());
        for (const engine::Rect& button : view.Buttons()) {
            EXPECT_FALSE(Overlap(label, button)) << "price " << Describe(label) << " under button " << Describe(button);
        }
    }
}

// Counts the spots whose whole zone lies in the free area; one cut off by an edge does not count.
// The area is measured anew on each call.
int SpotsInView(const LevelScreen& level) {
    const PlayView view = PlayView::Of(level.world);
    int seen = 0;
    for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) {
        const engine::BoxCollider* zone = spot->GetNode()->GetComponent<engine::BoxCollider>();
        seen += zone && Inside(level.ScreenRectOf(zone->WorldBounds()), view.Area()) ? 1 : 0;
    }
    return seen;
}

TEST(LevelView, TheFirstCustomersBringAWideViewOfTheRestaurantOnceAndTheCameraThenFollowsAgain) {
    // Kept outside the block below, which destroys the first level before the second is built, so
    // that the second run can be compared with the first one's field of view.
    float normal = 0.0f;
    {
    LevelScreen level(1, [](engine::PreferenceStore&) {});
    normal = level.Camera().FieldOfView();
    const int spotsSeen = SpotsInView(level);
    level.TapToPlay();
    float widest = normal;
    int widestSpotsSeen = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        level.Step();
        // Spots are counted only when the view grows past its widest so far. If it went 75, 90,
        // 80, the count taken at 90 would be the one kept.
        if (level.Camera().FieldOfView() > widest) {
            widest = level.Camera().FieldOfView();
            widestSpotsSeen = SpotsInView(level);
        }
    }
    EXPECT_TRUE(level.store->HasKey("isFocusToCustomer"));
    EXPECT_FLOAT_EQ(widest, 90.0f) << "the view widened";
    EXPECT_GT(widestSpotsSeen, spotsSeen) << "and shows more of the restaurant";
    EXPECT_FLOAT_EQ(level.Camera().FieldOfView(), normal) << "then narrowed back";
    ASSERT_TRUE(CameraFollower::Instance);
    EXPECT_TRUE(CameraFollower::Instance->isFollow);
    }

    // Once in the game's life: a later start keeps the normal view.
    LevelScreen again(1, [](engine::PreferenceStore& store) { store.SetInt("isFocusToCustomer", 1); });
    again.TapToPlay();
    for (int frame = 0; frame < 20 * 60; ++frame) {
        again.Step();
        ASSERT_FLOAT_EQ(again.Camera().FieldOfView(), normal);
    }
}

// What the player must see of a level as it opens: the chef, the machines, the tables and
// every spot with its price, each as a screen rectangle.
std::vector<std::pair<std::string, engine::Rect>> WhatMustBeSeen(const LevelScreen& level) {
    std::vector<std::pair<std::string, engine::Rect>> seen;
    const engine::Node& chef = *level.Chef()->GetNode();
    // A box standing on the chef's position, 0.7 wide and deep and 1.9 tall, stands in for the
    // body.
    seen.emplace_back("chef", level.ScreenRectOf(engine::Bounds{chef.Position() - glm::vec3(0.35f, 0.0f, 0.35f),
                                                                chef.Position() + glm::vec3(0.35f, 1.9f, 0.35f)}));
    // Adds a thing's collider box under its node's name; a thing without a box collider is left
    // out.
    auto zoneOf = [&](const engine::Component& thing) {
        const auto* zone = thing.GetNode()->GetComponent<engine::BoxCollider>();
        if (zone) seen.emplace_back(thing.GetNode()->Name(), level.ScreenRectOf(zone->WorldBounds()));
    };
    for (const PizzaMaker* machine : level.world.FindObjectsOfType<PizzaMaker>()) zoneOf(*machine);
    for (const TableController* table : level.world.FindObjectsOfType<TableController>()) zoneOf(*table);
    for (const SpaceController* spot : level.world.FindObjectsOfType<SpaceController>()) {
        zoneOf(*spot);
        if (spot->CostTxt) {
            seen.emplace_back(spot->GetNode()->Name() + " price",
                              level.ScreenRectOfLabel(*spot->CostTxt->GetNode()->Parent()->GetComponent<engine::UiRect>()));
        }
    }
    return seen;
}

TEST(LevelView, TheStartScreenLeavesWhatThePlayerMustSeeUncovered) {
    for (const int levelNumber : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "level " << levelNumber);
        LevelScreen level(levelNumber, [](engine::PreferenceStore& store) { store.SetInt("Lvl2Select", 1); });
        std::vector<engine::Rect> covers;
        for (const char* name : {"Title", "Hint", "LevelSelectBTN"}) {
            const engine::Node* start = level.world.FindNode("StartScreen");
            ASSERT_TRUE(start);
            for (const engine::UiRect* rect : start->GetComponentsInChildren<engine::UiRect>()) {
                if (rect->GetNode()->Name() == name) covers.push_back(rect->ScreenRect());
            }
        }
        // A renamed or missing element would otherwise leave fewer covers and let the test pass
        // without checking it.
        ASSERT_EQ(covers.size(), 3u);
        const engine::Rect screen{{0.0f, 0.0f}, level.world.ScreenSize()};
        for (const auto& [what, rect] : WhatMustBeSeen(level)) {
            // Things off the screen cannot be covered. This also drops a box with a corner behind
            // the camera: its rectangle is (1, 1)-(0, 0), and a maximum of 0 is not greater than
            // the screen's minimum of 0.
            if (!Overlap(rect, screen)) continue;
            for (const engine::Rect& cover : covers) {
                EXPECT_FALSE(Overlap(rect, cover)) << what << " " << Describe(rect) << " under " << Describe(cover);
            }
        }
    }
}

// One test per level, so an assertion that ends the walk in one level does not keep the other from
// being walked.
TEST(LevelView, LevelOneKeepsTheChefAndTheSpotItStandsOnInViewEverywhere) { WalksEverywhereInView(1); }

TEST(LevelView, LevelTwoKeepsTheChefAndTheSpotItStandsOnInViewEverywhere) { WalksEverywhereInView(2); }

}  // namespace
