#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TriggerJournal.h"
#include "engine/core/Random.h"
#include "engine/physics/SphereCollider.h"

namespace {

using Lines = std::vector<std::string>;
using testing_support::TriggerJournal;
using testing_support::TriggerScene;

// Follows the zones' enter and leave reports of the last step into `inside` ("zone body").
void FollowZoneReports(TriggerScene& scene, std::set<std::string>& inside) {
    for (const std::string& line : scene.Take()) {
        std::istringstream words(line);
        std::string receiver, verb, other;
        words >> receiver >> verb >> other;
        if (receiver[0] != 'z') continue;  // the zone's side of each notification is enough
        if (verb == "enter") inside.insert(receiver + " " + other);
        else inside.erase(receiver + " " + other);
    }
}

// The pairs a test of every enabled zone against every enabled body finds.
std::set<std::string> PairsOfAFullTest(const std::vector<engine::Node*>& zones, const std::vector<engine::Node*>& bodies) {
    std::set<std::string> pairs;
    for (engine::Node* zone : zones) {
        const auto* box = zone->GetComponent<engine::BoxCollider>();
        if (!box || !box->IsActiveAndEnabled()) continue;
        for (engine::Node* body : bodies) {
            const auto* capsule = body->GetComponent<engine::CapsuleCollider>();
            if (capsule && capsule->IsActiveAndEnabled() && engine::ShapesOverlap(box->Shape(), capsule->Shape()))
                pairs.insert(zone->Name() + " " + body->Name());
        }
    }
    return pairs;
}

TEST(Triggers, BodyWalkingThroughAZoneEntersWhenItFirstTouchesAndLeavesOnce) {
    TriggerScene scene;
    scene.Zone("table", {0, 0, 0});  // spans x -1..1
    engine::Node* player = scene.Body("player", {-3, 0, 0});
    std::vector<std::pair<float, Lines>> seen;
    for (float x = -3.0f; x <= 3.0f; x += 0.25f) {
        player->SetPosition({x, 0, 0});
        scene.Step();
        if (Lines lines = scene.Take(); !lines.empty()) seen.emplace_back(x, lines);
    }
    // The capsule's 0.4 m radius touches the zone from x = -1.4 and clears it past x = 1.4.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].first, -1.5f + 0.25f);
    EXPECT_EQ(seen[0].second, (Lines{"table enter player", "player enter table"}));
    EXPECT_FLOAT_EQ(seen[1].first, 1.5f);
    EXPECT_EQ(seen[1].second, (Lines{"table leave player (Player)", "player leave table (Untagged)"}));
}

TEST(Triggers, TwoBodiesInOneZoneEnterAndLeaveEachOnTheirOwn) {
    TriggerScene scene;
    scene.Zone("table", {0, 0, 0}, {4, 2, 4});
    engine::Node* player = scene.Body("player", {-6, 0, 0});
    engine::Node* waiter = scene.Body("waiter", {6, 0, 0}, "waiter");
    scene.Step();
    player->SetPosition({-1, 0, 0});
    scene.Step();
    waiter->SetPosition({1, 0, 0});
    scene.Step();
    player->SetPosition({-6, 0, 0});
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"table enter player", "player enter table", "table enter waiter",
                                   "waiter enter table", "table leave player (Player)",
                                   "player leave table (Untagged)"}));
    waiter->SetPosition({6, 0, 0});
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"table leave waiter (waiter)", "waiter leave table (Untagged)"}));
}

TEST(Triggers, ZoneCreatedOnTopOfABodyReportsTheEntryAtTheNextStep) {
    TriggerScene scene;
    scene.Body("player", {0, 0, 0});
    scene.Step();
    scene.Zone("spot", {0, 0, 0});
    EXPECT_TRUE(scene.Take().empty());
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"}));
    scene.Step();
    EXPECT_TRUE(scene.Take().empty());
}

TEST(Triggers, ZoneSwitchedOffSendsTheLeaveAtTheNextStepAndOnAgainReenters) {
    struct Case {
        const char* how;
        void (*switchTo)(engine::Node& spot, bool on);
        Lines leave;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"collider disabled",
              [](engine::Node& spot, bool on) { spot.GetComponent<engine::BoxCollider>()->SetEnabled(on); },
              {"spot leave player (Player)", "player leave spot (Untagged)"}},
             {"trigger flag cleared",
              [](engine::Node& spot, bool on) { spot.GetComponent<engine::BoxCollider>()->SetTrigger(on); },
              {"spot leave player (Player)", "player leave spot (Untagged)"}},
             // Only active components are told anything, so the spot's own stay unaware.
             {"node made inactive", [](engine::Node& spot, bool on) { spot.SetActive(on); },
              {"player leave spot (Untagged)"}},
             {"holder made inactive", [](engine::Node& spot, bool on) { spot.Parent()->SetActive(on); },
              {"player leave spot (Untagged)"}},
         }) {
        TriggerScene scene;
        engine::Node* spot = scene.Zone("spot", {0, 0, 0});
        spot->SetParent(scene.world.CreateNode("holder"));
        scene.Body("player", {0, 0, 0});
        scene.Step();
        scene.Take();
        c.switchTo(*spot, false);
        EXPECT_TRUE(scene.Take().empty()) << c.how;
        scene.Step();
        EXPECT_EQ(scene.Take(), c.leave) << c.how;
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.how;
        c.switchTo(*spot, true);
        scene.Step();
        EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"})) << c.how;
    }
}

// The pass keeps its lists of zones and bodies while no collider changes its part; each
// way a body stops being one must still end its pairs at the next step, with a bystander
// inside the zone whose pair stays throughout.
TEST(Triggers, BodySwitchedOffSendsTheLeaveAtTheNextStepAndOnAgainReenters) {
    struct Case {
        const char* how;
        void (*switchTo)(engine::Node& player, bool on);
        Lines leave;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"collider disabled",
              [](engine::Node& player, bool on) { player.GetComponent<engine::CapsuleCollider>()->SetEnabled(on); },
              {"spot leave player (Player)", "player leave spot (Untagged)"}},
             {"body flag cleared",
              [](engine::Node& player, bool on) { player.GetComponent<engine::CapsuleCollider>()->SetMovingBody(on); },
              {"spot leave player (Player)", "player leave spot (Untagged)"}},
             // A zone does not meet a zone.
             {"made a trigger",
              [](engine::Node& player, bool on) { player.GetComponent<engine::CapsuleCollider>()->SetTrigger(!on); },
              {"spot leave player (Player)", "player leave spot (Untagged)"}},
             {"node made inactive", [](engine::Node& player, bool on) { player.SetActive(on); },
              {"spot leave player (Player)"}},
         }) {
        TriggerScene scene;
        scene.Zone("spot", {0, 0, 0});
        engine::Node* player = scene.Body("player", {0, 0, 0});
        scene.Body("bystander", {0.9f, 0, 0});  // clear of the player, who may become a zone
        scene.Step();
        scene.Take();
        c.switchTo(*player, false);
        scene.Step();
        EXPECT_EQ(scene.Take(), c.leave) << c.how;
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.how;
        EXPECT_EQ(scene.physics.ContactCount(), 1u) << c.how;
        c.switchTo(*player, true);
        scene.Step();
        EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"})) << c.how;
        EXPECT_EQ(scene.physics.ContactCount(), 2u) << c.how;
    }
}

// A body whose node is set where it already stands keeps its shape and pairs; one that
// goes back and forth over a zone's edge is reported at every step, while another body
// stands inside the zone throughout (its pair kept from step to step).
TEST(Triggers, BodyMovingBackAndForthIsReportedAtEveryStepAndStandingStillAtNone) {
    TriggerScene scene;
    scene.Zone("spot", {0, 0, 0});  // spans x -1..1; the capsule touches it from x = 1.4
    scene.Body("bystander", {0, 0, 0});
    engine::Node* player = scene.Body("player", {1.3f, 0, 0});
    scene.Step();
    scene.Take();
    const std::pair<float, Lines> steps[] = {
        {1.5f, {"spot leave player (Player)", "player leave spot (Untagged)"}},
        {1.3f, {"spot enter player", "player enter spot"}},
        {1.3f, {}},  // set where it stood
        {1.5f, {"spot leave player (Player)", "player leave spot (Untagged)"}},
        {1.5f, {}},
        {1.3f, {"spot enter player", "player enter spot"}},
    };
    for (const auto& [x, lines] : steps) {
        player->SetPosition({x, 0, 0});
        scene.Step();
        EXPECT_EQ(scene.Take(), lines) << "at x = " << x;
    }
    // Away and back between two steps: nothing happened as far as the zone can tell.
    player->SetPosition({5.0f, 0, 0});
    player->SetPosition({1.3f, 0, 0});
    scene.Step();
    EXPECT_TRUE(scene.Take().empty());
    EXPECT_EQ(scene.physics.ContactCount(), 2u);
}

TEST(Triggers, BodyDestroyedInsideTellsTheZoneOnceWhileItsTagCanStillBeRead) {
    for (bool immediately : {false, true}) {
        TriggerScene scene;
        scene.Zone("table", {0, 0, 0});
        engine::Node* waiter = scene.Body("waiter", {0, 0, 0}, "waiter");
        scene.Step();
        scene.Take();
        if (immediately) {
            scene.world.DestroyImmediate(waiter);
        } else {
            scene.world.Destroy(waiter);
            EXPECT_TRUE(scene.Take().empty()) << "a deferred destruction changes nothing before the frame ends";
            scene.Step();
        }
        EXPECT_EQ(scene.Take(), Lines{"table leave waiter (waiter)"}) << immediately;
        scene.Step();
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << immediately;
        EXPECT_EQ(scene.physics.ContactCount(), 0u);
    }
}

TEST(Triggers, LeaveHandlerThatDestroysTheDepartingBodyAgainIsHarmless) {
    TriggerScene scene;
    engine::Node* zone = scene.Zone("table", {0, 0, 0});
    zone->GetComponent<TriggerJournal>()->onLeave = [&scene](engine::Node& other) {
        scene.world.DestroyImmediate(&other);
    };
    engine::Node* bystander = scene.Body("bystander", {50, 0, 0});
    engine::Node* waiter = scene.Body("waiter", {0, 0, 0}, "waiter");
    scene.Step();
    scene.Take();
    scene.world.DestroyImmediate(waiter);
    scene.Step();
    scene.Step();
    EXPECT_EQ(scene.Take(), Lines{"table leave waiter (waiter)"});
    EXPECT_EQ(bystander->Name(), "bystander");  // untouched, and still in the world
    EXPECT_EQ(scene.world.FindNode("bystander"), bystander);
}

TEST(Triggers, ZoneDestroyedAroundABodyTellsTheBody) {
    TriggerScene scene;
    engine::Node* bike = scene.Zone("bike", {0, 0, 0});
    scene.Body("player", {0, 0, 0});
    scene.Step();
    scene.Take();
    scene.world.Destroy(bike);
    scene.Step();
    EXPECT_EQ(scene.Take(), Lines{"player leave bike (Untagged)"});
}

TEST(Triggers, ColliderRemovedFromALivingNodeTellsThePartnerAtOnceAndItsOwnNodeAtTheNextStep) {
    TriggerScene scene;
    scene.Zone("table", {0, 0, 0});
    engine::Node* player = scene.Body("player", {0, 0, 0});
    scene.Step();
    scene.Take();
    scene.world.DestroyImmediate(player->GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(scene.Take(), Lines{"table leave player (Player)"});
    scene.Step();
    EXPECT_EQ(scene.Take(), Lines{"player leave table (Untagged)"});
}

TEST(Triggers, HandlerThatDestroysTheEnteringBodyLeavesNoPairBehind) {
    TriggerScene scene;
    engine::Node* trap = scene.Zone("trap", {0, 0, 0});
    trap->GetComponent<TriggerJournal>()->onEnter = [&scene](engine::Node& other) {
        scene.world.DestroyImmediate(&other);
    };
    scene.Body("customer", {0, 0, 0}, "customer");
    scene.Body("other", {0.1f, 0, 0}, "customer");
    scene.Step();
    // Each body hears nothing once destroyed; the zone hears each one go.
    EXPECT_EQ(scene.Take(), (Lines{"trap enter customer", "trap leave customer (customer)", "trap enter other",
                                   "trap leave other (customer)"}));
    EXPECT_EQ(scene.physics.ContactCount(), 0u);
    scene.Step();
    EXPECT_TRUE(scene.Take().empty());
}

TEST(Triggers, TwoCollidersOfOneBodyMakeOneEntryAndOneLeave) {
    TriggerScene scene;
    scene.Zone("table", {0, 0, 0});
    engine::Node* player = scene.Body("player", {0, 0, 0});
    auto* reach = player->AddComponent<engine::SphereCollider>();
    reach->SetMovingBody(true);
    reach->SetCenter({2.5f, 0.5f, 0.0f});
    reach->SetRadius(0.5f);
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"table enter player", "player enter table"}));
    player->SetPosition({-2.0f, 0, 0});  // only the sphere, now at x = 0.5, is still inside
    scene.Step();
    EXPECT_TRUE(scene.Take().empty());
    player->SetPosition({-5.0f, 0, 0});
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"table leave player (Player)", "player leave table (Untagged)"}));
}

TEST(Triggers, StaticCollidersAndOverlappingZonesReportNothing) {
    TriggerScene scene;
    scene.Zone("a", {0, 0, 0});
    scene.Zone("b", {0.5f, 0, 0});
    engine::Node* counter = scene.world.CreateNode("counter");
    counter->AddComponent<engine::BoxCollider>();  // static: not a moving body
    counter->AddComponent<TriggerJournal>(scene.journal);
    engine::Node* fake = scene.Zone("movingZone", {0, 0, 0});
    fake->GetComponent<engine::BoxCollider>()->SetMovingBody(true);  // a trigger is never a body
    scene.Step();
    EXPECT_TRUE(scene.Take().empty());
    EXPECT_EQ(scene.physics.ContactCount(), 0u);
}

// The sweep must find exactly the pairs that testing every zone against every body finds,
// through entries and leaves alike.
TEST(Triggers, SweepFindsTheSameOverlapsAsTestingEveryPair) {
    TriggerScene scene;
    engine::Random::Seed(7);
    auto range = [](float min, float max) { return engine::Random::Range(min, max); };
    std::vector<engine::Collider*> zones;
    std::vector<engine::Collider*> bodies;
    auto place = [&range](engine::Node* node) {
        node->SetPosition({range(-10.0f, 10.0f), range(-0.5f, 0.5f), range(-10.0f, 10.0f)});
        node->SetLocalEulerAngles({range(0.0f, 90.0f), range(0.0f, 360.0f), 0.0f});
    };
    for (int i = 0; i < 60; ++i) {
        engine::Node* zone = scene.Zone("z" + std::to_string(i), {0, 0, 0},
                                        {range(0.5f, 3.0f), 1.0f, range(0.5f, 3.0f)});
        place(zone);
        zones.push_back(zone->GetComponent<engine::BoxCollider>());
    }
    for (int i = 0; i < 40; ++i) {
        engine::Node* body = scene.Body("b" + std::to_string(i), {0, 0, 0});
        place(body);
        bodies.push_back(body->GetComponent<engine::CapsuleCollider>());
    }
    std::set<std::string> inside;
    for (int round = 0; round < 4; ++round) {
        scene.Step();
        FollowZoneReports(scene, inside);
        std::set<std::string> expected;
        for (engine::Collider* zone : zones) {
            for (engine::Collider* body : bodies) {
                if (engine::ShapesOverlap(zone->Shape(), body->Shape()))
                    expected.insert(zone->GetNode()->Name() + " " + body->GetNode()->Name());
            }
        }
        EXPECT_EQ(inside, expected) << "round " << round;
        EXPECT_EQ(scene.physics.ContactCount(), expected.size());
        for (engine::Collider* body : bodies) place(body->GetNode());
    }
}

// A body and a zone that stood apart for a step are brought together by something other
// than a move of the body's own node; each such change must count at the next step, and
// undoing it must send the leave.
TEST(Triggers, ChangesOtherThanTheBodysOwnMoveAreNoticedAtTheNextStep) {
    struct Case {
        const char* what;
        void (*change)(engine::Node& zone, engine::Node& body, bool together);
    };
    for (const auto& c : std::initializer_list<Case>{
             {"zone moved", [](engine::Node& zone, engine::Node&, bool together) {
                  zone.SetPosition({together ? 2.5f : 0.0f, 0, 0});
              }},
             {"zone grown", [](engine::Node& zone, engine::Node&, bool together) {
                  zone.GetComponent<engine::BoxCollider>()->SetSize(glm::vec3(together ? 7.0f : 2.0f));
              }},
             {"zone's centre shifted", [](engine::Node& zone, engine::Node&, bool together) {
                  zone.GetComponent<engine::BoxCollider>()->SetCenter({together ? 2.5f : 0.0f, 0, 0});
              }},
             {"zone turned", [](engine::Node& zone, engine::Node&, bool together) {
                  // Long along z, then turned in place to reach along x: only its rotation
                  // brings it to the body and takes it away again.
                  zone.GetComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 7.0f});
                  zone.SetLocalEulerAngles({0.0f, together ? 90.0f : 0.0f, 0.0f});
              }},
             {"zone's parent moved", [](engine::Node& zone, engine::Node&, bool together) {
                  zone.Parent()->SetPosition({together ? 2.5f : 0.0f, 0, 0});
              }},
             {"zone given a new parent", [](engine::Node& zone, engine::Node&, bool together) {
                  if (!together) return zone.SetParent(zone.Parent()->Parent(), false);
                  engine::Node* ahead = zone.GetWorld().CreateNode("ahead", zone.Parent());
                  ahead->SetLocalPosition({2.5f, 0, 0});
                  zone.SetParent(ahead, false);
              }},
             {"body's radius grown", [](engine::Node&, engine::Node& body, bool together) {
                  body.GetComponent<engine::CapsuleCollider>()->SetRadius(together ? 2.8f : 0.4f);
              }},
             {"body's parent moved", [](engine::Node&, engine::Node& body, bool together) {
                  body.Parent()->SetPosition({together ? -2.5f : 0.0f, 0, 0});
              }},
             {"body's parent scaled", [](engine::Node&, engine::Node& body, bool together) {
                  body.Parent()->SetLocalScale(glm::vec3(together ? 0.3f : 1.0f, 1.0f, 1.0f));
              }},
         }) {
        TriggerScene scene;
        engine::Node* zone = scene.Zone("spot", {0, 0, 0});  // spans x -1..1
        engine::Node* body = scene.Body("player", {0, 0, 0});
        zone->SetParent(scene.world.CreateNode("zone holder"), false);
        body->SetParent(scene.world.CreateNode("body holder"), false);
        body->SetPosition({3.5f, 0, 0});  // 2.5 m clear of the zone
        for (int i = 0; i < 3; ++i) scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.what;
        c.change(*zone, *body, true);
        scene.Step();
        EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"})) << c.what;
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.what;
        c.change(*zone, *body, false);
        scene.Step();
        EXPECT_EQ(scene.Take(), (Lines{"spot leave player (Player)", "player leave spot (Untagged)"})) << c.what;
    }
}

// A collider out of the pass is not looked at, so where its node went meanwhile must count
// once it is back: met where it stands, and no pair left from where it stood.
TEST(Triggers, ColliderMovedWhileSwitchedOffCountsWhereItStandsWhenBackOn) {
    struct Case {
        const char* how;
        bool zone;  // the zone switched and moved, else the body
        void (*switchTo)(engine::Node& node, bool on);
    };
    for (const auto& c : std::initializer_list<Case>{
             {"body disabled", false,
              [](engine::Node& n, bool on) { n.GetComponent<engine::CapsuleCollider>()->SetEnabled(on); }},
             {"body's node inactive", false, [](engine::Node& n, bool on) { n.SetActive(on); }},
             {"body flag cleared", false,
              [](engine::Node& n, bool on) { n.GetComponent<engine::CapsuleCollider>()->SetMovingBody(on); }},
             {"zone disabled", true,
              [](engine::Node& n, bool on) { n.GetComponent<engine::BoxCollider>()->SetEnabled(on); }},
             {"zone's holder inactive", true, [](engine::Node& n, bool on) { n.Parent()->SetActive(on); }},
         }) {
        TriggerScene scene;
        engine::Node* zone = scene.Zone("spot", {0, 0, 0});
        engine::Node* body = scene.Body("player", {5, 0, 0});
        engine::Node* moved = c.zone ? zone : body;
        moved->SetParent(scene.world.CreateNode("holder"));
        const glm::vec3 apart = moved->Position();
        scene.Step();
        c.switchTo(*moved, false);
        scene.Step();
        moved->SetPosition(c.zone ? body->Position() : zone->Position());
        scene.Step();
        (void)moved->Position();  // read meanwhile, as the game does
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.how;
        c.switchTo(*moved, true);
        scene.Step();
        EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"})) << c.how;
        c.switchTo(*moved, false);
        scene.Step();
        scene.Take();
        moved->SetPosition(apart);
        scene.Step();
        c.switchTo(*moved, true);
        scene.Step();
        EXPECT_TRUE(scene.Take().empty()) << c.how;
        EXPECT_EQ(scene.physics.ContactCount(), 0u) << c.how;
    }
}

// Most zones and many bodies stand still from one step to the next. Whatever mix of them
// moves, comes, goes or is switched, the pairs reported must be those that testing every
// zone against every body finds.
TEST(Triggers, PairsStayExactWhileOnlySomeZonesAndBodiesChange) {
    TriggerScene scene;
    engine::Random::Seed(11);
    auto range = [](float min, float max) { return engine::Random::Range(min, max); };
    auto place = [&range](engine::Node* node) {
        node->SetPosition({range(-6.0f, 6.0f), 0.0f, range(-6.0f, 6.0f)});
    };
    std::vector<engine::Node*> zones;
    std::vector<engine::Node*> bodies;
    for (int i = 0; i < 20; ++i) {
        zones.push_back(scene.Zone("z" + std::to_string(i), {0, 0, 0}, {range(1.0f, 3.0f), 1.0f, range(1.0f, 3.0f)}));
        place(zones.back());
    }
    for (int i = 0; i < 30; ++i) {
        bodies.push_back(scene.Body("b" + std::to_string(i), {0, 0, 0}));
        place(bodies.back());
    }
    std::set<std::string> inside;
    for (int round = 0; round < 40; ++round) {
        scene.Step();
        FollowZoneReports(scene, inside);
        ASSERT_EQ(inside, PairsOfAFullTest(zones, bodies)) << "round " << round;

        // A few bodies walk, now and then a zone moves or is switched, a body comes or goes.
        for (engine::Node* body : bodies) {
            if (range(0.0f, 1.0f) < 0.2f) place(body);
        }
        const int what = engine::Random::Range(0, 5);
        engine::Node* zone = zones[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(zones.size())))];
        if (what == 0) place(zone);
        if (what == 1) {
            auto* box = zone->GetComponent<engine::BoxCollider>();
            box->SetEnabled(!box->Enabled());
        }
        if (what == 2) {
            bodies.push_back(scene.Body("b" + std::to_string(30 + round), {0, 0, 0}));
            place(bodies.back());
        }
        if (what == 3 && bodies.size() > 10) {
            scene.world.DestroyImmediate(bodies.front());
            bodies.erase(bodies.begin());
        }
    }
}

// A body clear of every zone nearby is passed over by a test of its position alone, which
// must allow for the rounding of the exact box: bodies whose shapes sit off their nodes
// creep up to a zone's faces a float step or two at a time, far from the origin (where the
// steps are coarse), and every step's pairs must be those of the exact shapes, touching
// included.
TEST(Triggers, BodiesCreepingUpToAZoneMeetItAtTheExactStepTheirShapesTouch) {
    TriggerScene scene;
    engine::Random::Seed(5);
    auto range = [](float min, float max) { return engine::Random::Range(min, max); };
    const glm::vec3 spot{1000.0f, 0.0f, -700.0f};
    std::vector<engine::Node*> zones = {scene.Zone("z0", spot, {2.0f, 1.0f, 2.0f})};
    std::vector<engine::Node*> bodies;
    std::vector<glm::vec3> steps;
    for (int i = 0; i < 40; ++i) {
        // Along x from either side, or along z, some 0.4 mm short of touching.
        const int way = i % 3;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float gap = 1.0f + 0.4f + 4e-4f;
        const float across = range(-0.9f, 0.9f);
        const glm::vec3 shape = way == 2 ? spot + glm::vec3(across, 0, side * gap) : spot + glm::vec3(side * gap, 0, across);
        const glm::vec3 centre{range(-0.8f, 0.8f), 0.9f, range(-0.8f, 0.8f)};
        engine::Node* body = scene.Body("b" + std::to_string(i), shape - glm::vec3(centre.x, 0, centre.z));
        body->GetComponent<engine::CapsuleCollider>()->SetCenter(centre);
        bodies.push_back(body);
        steps.push_back((way == 2 ? glm::vec3(0, 0, -side) : glm::vec3(-side, 0, 0)) * range(3e-5f, 9e-5f));
    }
    // Two that only turn where they stand, their shapes held out 0.8 m from their nodes,
    // away from the zone at first: half a turn brings the shape to it. And one that tips
    // over towards it (upright, any turn about the vertical would leave its shape alone).
    std::vector<glm::vec3> turns(bodies.size(), glm::vec3(0.0f));
    for (float side : {1.0f, -1.0f}) {
        engine::Node* body = scene.Body("turning" + std::to_string(bodies.size()), spot + glm::vec3(side * 2.15f, 0, 0));
        body->GetComponent<engine::CapsuleCollider>()->SetCenter({side * 0.8f, 0.9f, 0.0f});
        bodies.push_back(body);
        turns.push_back({0.0f, 6.0f, 0.0f});
    }
    bodies.push_back(scene.Body("tipping", spot + glm::vec3(2.2f, 0, 0)));
    turns.push_back({0.0f, 0.0f, 6.0f});
    steps.resize(bodies.size(), glm::vec3(0.0f));
    // And one that steps back, turns a quarter once, its shape held out away from the zone
    // at first, then walks up to it: what the pass knew of the shape before the turn no
    // longer holds.
    engine::Node* turnedOnce = scene.Body("turnedOnce", spot + glm::vec3(1.5f, 0, 0));
    turnedOnce->GetComponent<engine::CapsuleCollider>()->SetCenter({0.8f, 0.9f, 0.0f});
    bodies.push_back(turnedOnce);
    std::set<std::string> inside;
    std::set<std::string> met;
    for (int round = 0; round < 30; ++round) {
        scene.Step();
        FollowZoneReports(scene, inside);
        const std::set<std::string> expected = PairsOfAFullTest(zones, bodies);
        ASSERT_EQ(inside, expected) << "round " << round;
        met.insert(expected.begin(), expected.end());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (turns[i] != glm::vec3(0.0f)) bodies[i]->SetLocalEulerAngles(turns[i] * static_cast<float>(round + 1));
            else bodies[i]->SetPosition(bodies[i]->Position() + steps[i]);
        }
        if (round == 1) turnedOnce->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        else turnedOnce->SetPosition(turnedOnce->Position() - glm::vec3(round == 0 ? -0.001f : 0.02f, 0, 0));
    }
    EXPECT_EQ(met.size(), bodies.size());  // every body got there
}

// A body walking clear of every zone has its shape made only when it is needed: a zone
// that appears where a body stopped after such a walk must meet the body where it stands.
TEST(Triggers, ZoneAppearingWhereABodyStoppedAfterAWalkInTheOpenMeetsIt) {
    TriggerScene scene;
    scene.Zone("far", {-20.0f, 0.0f, 0.0f});
    engine::Node* body = scene.Body("player", {0.0f, 0.0f, 0.0f});
    scene.Step();
    for (int i = 0; i < 10; ++i) {
        body->SetPosition(body->Position() + glm::vec3(0.08f, 0.0f, 0.0f));
        scene.Step();
    }
    scene.Step();  // standing still at x = 0.8
    EXPECT_TRUE(scene.Take().empty());
    scene.Zone("spot", {0.8f, 0.5f, 0.0f}, glm::vec3(0.2f));  // clear of where it set off
    scene.Step();
    EXPECT_EQ(scene.Take(), (Lines{"spot enter player", "player enter spot"}));
}

// Walkers that wander back and forth among small zones leave one room for the next and
// come back: what was known of the room they left must not stand for the one they are in.
TEST(Triggers, WanderersAmongSmallZonesMeetEachAsTheyReachIt) {
    TriggerScene scene;
    engine::Random::Seed(9);
    auto range = [](float min, float max) { return engine::Random::Range(min, max); };
    std::vector<engine::Node*> zones;
    for (int i = 0; i < 24; ++i)
        zones.push_back(scene.Zone("z" + std::to_string(i), {range(-6.0f, 6.0f), 0.0f, range(-6.0f, 6.0f)},
                                   {range(0.1f, 0.6f), 1.0f, range(0.1f, 0.6f)}));
    std::vector<engine::Node*> bodies;
    std::vector<glm::vec3> headings;
    for (int i = 0; i < 12; ++i) {
        bodies.push_back(scene.Body("b" + std::to_string(i), {range(-6.0f, 6.0f), 0.0f, range(-6.0f, 6.0f)}));
        headings.push_back(glm::vec3(0.0f));
    }
    std::set<std::string> inside;
    for (int round = 0; round < 600; ++round) {
        scene.Step();
        FollowZoneReports(scene, inside);
        ASSERT_EQ(inside, PairsOfAFullTest(zones, bodies)) << "round " << round;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // A new way now and then, often straight back.
            if (round % 7 == static_cast<int>(i % 7))
                headings[i] = range(0.0f, 1.0f) < 0.5f ? -headings[i]
                                                        : glm::vec3(range(-0.09f, 0.09f), 0.0f, range(-0.09f, 0.09f));
            glm::vec3 at = bodies[i]->Position() + headings[i];
            if (std::abs(at.x) > 7.0f || std::abs(at.z) > 7.0f) headings[i] = -headings[i], at = bodies[i]->Position();
            bodies[i]->SetPosition(at);
        }
    }
}

// Walkers on open floor are not looked up while they stay in room clear of every zone; a
// zone that moves, comes or is switched on into that room must still be met at once.
TEST(Triggers, WalkersInOpenFloorMeetZonesThatMoveIntoTheirWay) {
    TriggerScene scene;
    engine::Random::Seed(3);
    auto range = [](float min, float max) { return engine::Random::Range(min, max); };
    std::vector<engine::Node*> zones;
    for (int i = 0; i < 6; ++i)
        zones.push_back(scene.Zone("z" + std::to_string(i), {range(-14.0f, 14.0f), 0.0f, range(-14.0f, 14.0f)}));
    std::vector<engine::Node*> bodies;
    std::vector<glm::vec3> velocities;
    for (int i = 0; i < 10; ++i) {
        bodies.push_back(scene.Body("b" + std::to_string(i), {range(-14.0f, 14.0f), 0.0f, range(-14.0f, 14.0f)}));
        velocities.push_back({range(-0.06f, 0.06f), 0.0f, range(-0.06f, 0.06f)});
    }
    std::set<std::string> inside;
    for (int round = 0; round < 400; ++round) {
        scene.Step();
        FollowZoneReports(scene, inside);
        ASSERT_EQ(inside, PairsOfAFullTest(zones, bodies)) << "round " << round;

        for (std::size_t i = 0; i < bodies.size(); ++i) {
            glm::vec3 at = bodies[i]->Position() + velocities[i];
            if (std::abs(at.x) > 15.0f) velocities[i].x = -velocities[i].x;
            if (std::abs(at.z) > 15.0f) velocities[i].z = -velocities[i].z;
            bodies[i]->SetPosition(at);
        }
        // Now and then a zone lands just ahead of a walker, another is switched, or one comes.
        engine::Node* walker = bodies[static_cast<std::size_t>(round) % bodies.size()];
        const glm::vec3 ahead = walker->Position() + velocities[static_cast<std::size_t>(round) % bodies.size()] * 8.0f;
        if (round % 20 == 5) zones[static_cast<std::size_t>(round / 20) % zones.size()]->SetPosition(ahead);
        if (round % 20 == 12) {
            auto* box = zones[static_cast<std::size_t>(round / 20 + 1) % zones.size()]->GetComponent<engine::BoxCollider>();
            box->SetEnabled(!box->Enabled());
        }
        if (round % 50 == 30) zones.push_back(scene.Zone("z" + std::to_string(zones.size()), ahead));
    }
}

}  // namespace
