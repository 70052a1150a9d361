/*
 * Plays a floor spot that hands out an item through whole runs of the game and checks payments,
 * stored unlocks and timing. A Device holds the preferences, and each Session built on it is one
 * run; calling Start again ends the current run and begins the next with whatever was stored.
 * Tests move the character with Enter and Leave, advance the world with Step or RunFor, and read
 * the outcome through small queries on the Session. The Session's constructor already takes one
 * frame, so a freshly started run has its components active.
 */
#include "game/economy/SpaceController.h"

#include <algorithm>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../GameWorld.h"
#include "../services/RemoteConfigFile.h"
#include "engine/core/Rotation.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/nav/NavGrid.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/RecordingAudioSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/services/RemoteData.h"
#include "game/services/SoundClips.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double Frame = 1.0 / 60.0;
// The stored unlock is keyed by this position, and several tests spell the key out as "(2.50,
// 0.00, -14.00)", so moving the spot means changing those strings too.
const glm::vec3 SpotAt{2.5f, 0.0f, -14.0f};
const glm::vec3 Away{-6.0f, 0.0f, -6.0f};

// The two layers must differ, because the grid takes its walkable ground from one and its
// obstacles from the other.
constexpr int FloorLayer = 8;
constexpr int ObstacleLayer = 9;

std::shared_ptr<const engine::Template> Bare(const std::string& name) {
    // The name is captured by value because the template runs this function long after Bare has
    // returned. The node carries that name so that Items and Item can find it.
    return std::make_shared<engine::FunctionTemplate>(
        name, [name](engine::World& world, engine::Node* parent) { return world.CreateNode(name, parent); });
}

/// A table: a 1.2 m square block on the obstacle layer.
std::shared_ptr<const engine::Template> Block(const std::string& name) {
    return std::make_shared<engine::FunctionTemplate>(name, [name](engine::World& world, engine::Node* parent) {
        engine::Node* root = world.CreateNode(name, parent);
        engine::Node* top = world.CreateNode("Top", root);
        top->SetLayer(ObstacleLayer);
        auto* solid = top->AddComponent<engine::BoxCollider>();
        solid->SetSize({1.2f, 1.0f, 1.2f});
        // Half the height as the centre puts the block's underside at the root's level, so it
        // stands on the floor instead of sinking into it.
        solid->SetCenter({0.0f, 0.5f, 0.0f});
        return root;
    });
}

// Tests fill this with designated initializers, which must follow the order of declaration, so a
// new field's place matters to them.
struct SpotOptions {
    EarnType earn = EarnType::Paid;
    RewardType reward = RewardType::Table1;
    int cost = 100;
    int money = 0;
    /// A floor with a walkable grid around the spot.
    bool grid = false;
};

/// One run of the game, from start to quit, on a store that outlives it: the services
/// that survive scene loads (screens, sound and ad managers with remote data), the level's
/// game manager and templates holder (items are bare nodes named after their template),
/// the player's character (a body tagged "Player") and one spot at SpotAt with its label,
/// fill and free-spot icon under it, the way the Space template lays them out.
struct Session {
    Session(engine::PreferenceStore& store, const std::string& remoteConfig, const SpotOptions& options)
        : platform(testing_support::GameWorld::HeadlessSettings(remoteConfig)) {
        world.AddSystem<engine::PlatformSystem>(platform);
        world.AddSystem<engine::PreferenceSystem>(store);
        world.AddSystem<engine::Physics>(world);
        if (options.grid) BuildFloor();
        world.CreateNode("Remote")->AddComponent<RemoteData>();
        ads = world.CreateNode("Ads")->AddComponent<AdManager>();
        ui = world.CreateNode("Screens")->AddComponent<UIManager>();
        world.CreateNode("Sound")->AddComponent<AudioManager>();
        world.CreateNode("Game")->AddComponent<GameManager>();
        auto* prefabs = world.CreateNode("Templates")->AddComponent<PrefabHolder>();
        // A real block, unlike the other templates, because the grid test needs a collider that
        // can obstruct walking. A test for another kind of reward has to fill in its template here
        // as well.
        prefabs->Table1 = Block("Table1");
        prefabs->Table4 = Bare("Table4");
        prefabs->PizzaMachine = Bare("PizzaMachine");
        prefabs->Money = Bare("Money");

        player = world.CreateNode("Player");
        player->SetTag("Player");
        player->SetPosition(Away);
        player->AddComponent<Player>();
        auto* body = player->AddComponent<engine::CapsuleCollider>();
        body->SetRadius(0.3f);
        body->SetHeight(1.8f);
        // Half of the 1.8 m height puts the feet at the node's position, so a character placed at
        // SpotAt overlaps the zone, which is only 0.5 m high.
        body->SetCenter({0.0f, 0.9f, 0.0f});
        body->SetMovingBody(true);

        engine::Node* node = world.CreateNode("Spot");
        node->SetPosition(SpotAt);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        // With the node at SpotAt the zone spans x from 1.5 to 3.5 and z from -15 to -13, which
        // leaves Away well outside it.
        zone->SetSize({2.0f, 0.5f, 2.0f});
        zone->SetCenter({0.0f, 0.25f, 0.0f});
        spot = node->AddComponent<SpaceController>();
        // The options are applied before the first step, because that step activates the spot and
        // the label, fill and price are already expected to be right after it.
        spot->earnType = options.earn;
        spot->rewardType = options.reward;
        spot->Cost = options.cost;
        spot->MoneyPrefab = Bare("Note");
        spot->SpawnVFX = Bare("SpwenVFX");
        engine::Node* label = world.CreateNode("CostTxt", node);
        label->AddComponent<engine::UiRect>();
        spot->CostTxt = label->AddComponent<engine::Text>();
        engine::Node* fill = world.CreateNode("CostProgress", node);
        fill->AddComponent<engine::UiRect>();
        spot->CostProgress = fill->AddComponent<engine::Image>();
        icon = world.CreateNode("RewardImg", node);
        icon->SetActive(false);
        spot->RewardImg = icon;
        // Added before the first step, since a spot with a stored unlock fires the event during
        // it. The lambda keeps a pointer to this Session, so the Session must stay at one address;
        // Device holds it on the heap.
        spot->OnAfterGetReward.Add([this] { ++rewards; });
        world.Step(Frame);  // first activations
    }

    void BuildFloor() {
        // Only runs that ask for a grid get the navigation system, so the other tests also
        // exercise a spot without one.
        world.AddSystem<engine::Navigation>(world);
        engine::Node* floor = world.CreateNode("Floor");
        floor->SetLayer(FloorLayer);
        // The floor is 0.2 m thick and centred 0.1 m lower, which puts its top exactly at the
        // spot's height.
        floor->SetPosition(SpotAt + glm::vec3(0.0f, -0.1f, 0.0f));
        floor->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 0.2f, 10.0f});
        engine::Node* area = world.CreateNode("Grid");
        area->SetPosition(SpotAt);
        grid = area->AddComponent<engine::NavGrid>();
        grid->size = {10.0f, 4.0f, 10.0f};
        grid->walkableMask = engine::LayerBit(FloorLayer);
        grid->obstacleMask = engine::LayerBit(ObstacleLayer);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Frame);
    }
    // Rounds to the nearest whole frame, because a quotient such as 14.999 would otherwise be cut
    // to 14. For example 0.25 s gives 15 frames and 0.07 s gives 4.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / Frame + 0.5)); }
    /// Walks the character onto the spot and steps to the frame in which the zone saw it.
    void Enter() {
        // The zone notices the character only while the world steps, so up to five frames are
        // allowed. The loop stops in the very frame that sets isTriggered, and the tests count
        // that frame as the first one of payment or filling. A failed assertion here returns from
        // Enter only, not from the calling test.
        player->SetPosition(SpotAt);
        for (int i = 0; i < 5 && !(spot.Get() && spot->isTriggered); ++i) Step();
        ASSERT_TRUE(spot.Get() && spot->isTriggered);
    }
    void Leave() {
        player->SetPosition(Away);
        // Ends early when the spot no longer exists, and unlike Enter it asserts nothing.
        for (int i = 0; i < 5 && spot.Get() && spot->isTriggered; ++i) Step();
    }
    void WaitForRewardedAd() {
        // The rewarded ad becomes ready some time after the start, so this waits up to 600 frames,
        // ten seconds of game time.
        for (int i = 0; i < 600 && !(ads->rewardedAd && ads->rewardedAd->IsLoaded()); ++i) Step();
        ASSERT_TRUE(ads->rewardedAd && ads->rewardedAd->IsLoaded());
    }

    int Money() const { return ui->TotalMoney(); }
    // Flying notes are children of the player. The setup gives the player no other child nodes,
    // and this count relies on that.
    int Notes() const { return player->ChildCount(); }
    // Fill and Label go through the spot without a check, so they may be called only while it
    // exists.
    float Fill() const { return spot->CostProgress->FillAmount(); }
    std::string Label() const { return spot->CostTxt->text; }
    int Items(const std::string& name) const {
        int count = 0;
        // Only root nodes are looked at. A given item has to be a root to be counted, which is
        // also what lets it outlast the spot that produced it.
        for (const engine::Node* root : world.Roots()) count += root->Name() == name ? 1 : 0;
        return count;
    }
    engine::Node* Item(const std::string& name) const {
        for (engine::Node* root : world.Roots()) {
            if (root->Name() == name) return root;
        }
        // Null when no root has the name, so tests assert the count from Items before they use the
        // node.
        return nullptr;
    }
    int RewardSounds() {
        const std::string reward = FindSoundClip("Arpeggio")->name;
        int count = 0;
        for (const auto& entry : dynamic_cast<engine::RecordingAudioSystem&>(platform.Audio()).Entries()) {
            // The recording holds other actions and other sounds too, so an entry counts only when
            // it is a play of the reward clip.
            count += entry.action == engine::RecordingAudioSystem::Entry::Action::Play && entry.clip == reward ? 1 : 0;
        }
        return count;
    }

    // Declared before the world so that it is destroyed after it: the world's systems refer to
    // these services until the end.
    engine::PlatformServices platform;
    engine::World world;
    AdManager* ads = nullptr;
    UIManager* ui = nullptr;
    engine::Node* player = nullptr;
    engine::Node* icon = nullptr;
    // A handle instead of a plain pointer, because the spot is destroyed during a run and Get then
    // returns null.
    engine::Handle<SpaceController> spot;
    engine::NavGrid* grid = nullptr;
    int rewards = 0;
};

/// A store that outlives the runs, as the device keeps the preferences between starts.
struct Device {
    explicit Device(const SpotOptions& spot = {}) : options(spot) {
        // Written before the first run starts, and only here, so later runs see the money that was
        // left and not a fresh amount. With 0 the key stays absent.
        if (spot.money > 0) store->SetInt("TotalMoney", spot.money);
        Start();
    }
    // Ends the current run and begins another on the same store. References and pointers into the
    // former Session are invalid afterwards.
    Session& Start() {
        // The old run must be gone before the new one is built; assigning alone would construct
        // the second while the first was still alive on the same store.
        run.reset();
        run = std::make_unique<Session>(*store, config, options);
        return *run;
    }

    SpotOptions options;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    std::string config = testing_support::WriteRemoteConfig("spots", testing_support::TestUnitsConfig({}, 0));
    // Declared last so that it is destroyed first, while the store it uses still exists.
    std::unique_ptr<Session> run;
};

TEST(SpaceController, APriceIsPaidInTwentyFramesWithOneNoteFlyingEachFrame) {
    Device device({.cost = 1000, .money = 5000});
    Session& run = *device.run;
    run.Enter();
    // A twentieth of 1000 is 50, so the entry frame leaves 950 to pay, 4950 in the purse and a
    // fill of 0.05.
    EXPECT_EQ(run.spot->Cost, 950);
    EXPECT_EQ(run.Money(), 4950);
    EXPECT_NEAR(run.Fill(), 0.05f, 1e-5f);
    // Starts at 1 because Enter has already used the first paying frame. The limit of 100 in the
    // loop keeps a spot that stops paying from hanging the test.
    int frames = 1;
    int mostNotes = run.Notes();
    while (run.spot->Cost > 0 && frames < 100) {
        run.Step();
        ++frames;
        mostNotes = std::max(mostNotes, run.Notes());
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(mostNotes, 20) << "one note per frame, all still flying or landed";
    EXPECT_EQ(run.Money(), 4000);
    EXPECT_NEAR(run.Fill(), 1.0f, 1e-5f);
    run.RunFor(0.25);
    EXPECT_EQ(run.Notes(), 20) << "the notes stay until the 0.3 s settle is over";
    EXPECT_TRUE(device.store->HasKey(run.spot->PositionKey())) << "stored with the last unit paid";
    EXPECT_EQ(run.Items("Table1"), 0);

    // Together with the 15 frames above these 4 make 19 frames, about 0.32 s, just past the 0.3 s
    // settle.
    run.RunFor(0.07);  // settling over: the notes go and the spot completes
    EXPECT_EQ(run.Notes(), 0);
    EXPECT_EQ(device.store->GetString("(2.50, 0.00, -14.00)", ""), "Enble");
    ASSERT_EQ(run.Items("Table1"), 1);
    engine::Node* item = run.Item("Table1");
    EXPECT_EQ(item->LocalScale(), glm::vec3(0.0f)) << "the item waits invisible while the effect rises";
    EXPECT_EQ(item->Position(), SpotAt);
    EXPECT_FALSE(run.spot->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(run.rewards, 0);
    ASSERT_EQ(run.Items("SpwenVFX"), 1);
    engine::Node* effect = run.Item("SpwenVFX");
    const glm::vec3 turn = engine::RotationToEuler(effect->LocalRotation());
    EXPECT_NEAR(glm::distance(turn, glm::vec3(270.0f, 0.0f, 0.0f)), 0.0f, 1e-3f) << "its emitter points up";

    run.RunFor(0.5);
    EXPECT_EQ(effect->LocalPosition(), glm::vec3(SpotAt.x, 0.5f, SpotAt.z)) << "the effect rises to 0.5";
    // A full second has now passed since the spot completed, and this is when the item begins to
    // grow. The event and the sound belong to this moment, not to the payment.
    run.RunFor(0.5);
    EXPECT_EQ(run.rewards, 1);
    EXPECT_EQ(run.RewardSounds(), 1);
    run.RunFor(0.75);
    EXPECT_EQ(item->LocalScale(), glm::vec3(1.0f)) << "grown in 0.7 s";
    // Counted from the start of the growth this reaches 1.05 s, after the 1 s shrink but before
    // the removal at 1.1 s. The next 0.1 s crosses that limit.
    run.RunFor(0.3);
    ASSERT_TRUE(run.spot.Get()) << "the spot shrinks in 1 s and goes 1.1 s after the item began to grow";
    EXPECT_EQ(run.spot->GetNode()->LocalScale(), glm::vec3(0.0f));
    run.RunFor(0.1);
    EXPECT_FALSE(run.spot.Get());
    EXPECT_EQ(run.Items("Table1"), 1);
    EXPECT_EQ(run.Items("SpwenVFX"), 1);
    // Brings the time since the growth began to 3.05 s, past the effect's 3 s.
    run.RunFor(1.9);
    EXPECT_EQ(run.Items("SpwenVFX"), 0) << "the effect goes 3 s after the item began to grow";
}

TEST(SpaceController, WhatOneStayPaysFollowsThePriceAndTheMoney) {
    struct Case {
        int cost, money;
        int costAfter, moneyAfter;
        bool unlocked;
        const char* label;
    };
    for (auto [cost, money, costAfter, moneyAfter, unlocked, label] : std::initializer_list<Case>{
             {19, 100, 0, 81, true, "$0"},         // below 20: one frame, no notes
             {0, 50, 0, 50, true, "$0"},           // nothing to pay: completes after the settle
             {100, 0, 100, 0, false, "$100"},      // no money: nothing taken, unchanged
             {1000, 30, 970, 0, false, "$970"}}) {  // the money runs out
        Device device({.cost = cost, .money = money});
        Session& run = *device.run;
        run.Enter();
        EXPECT_EQ(run.Notes(), 0) << cost;
        // Small prices must be settled in the entry frame itself; the larger ones are compared
        // only after the settle.
        if (cost < 20) {
            EXPECT_EQ(run.spot->Cost, costAfter) << "paid within the entry frame: " << cost;
        }
        run.RunFor(0.25);
        // Stored with the last unit paid; a price of 0 pays no unit and is stored at completion.
        EXPECT_EQ(device.store->HasKey(run.spot->PositionKey()), unlocked && cost > 0) << "before the settle: " << cost;
        // This makes 0.35 s in all since entry, so a settle of 0.3 s is over and an unlocked spot
        // has placed its item.
        run.RunFor(0.1);
        EXPECT_EQ(run.spot->Cost, costAfter) << cost;
        EXPECT_EQ(run.Money(), moneyAfter) << cost;
        EXPECT_EQ(run.Label(), label) << cost;
        EXPECT_EQ(device.store->HasKey(run.spot->PositionKey()), unlocked) << cost;
        EXPECT_EQ(run.Items("Table1"), unlocked ? 1 : 0) << cost;
        if (money == 0) {
            EXPECT_EQ(run.Fill(), 0.0f);
        }
    }
}

TEST(SpaceController, TheLabelShowsTheMoneyFormatUntilTheFirstUnitThenAllDigits) {
    struct Case {
        EarnType earn;
        int cost;
        const char* atStart;
        const char* afterOneFrame;
    };
    for (auto [earn, cost, atStart, afterOneFrame] : std::initializer_list<Case>{
             {EarnType::Paid, 899, "$899", "$880"},
             {EarnType::Paid, 900, "$0.9k", "$855"},
             {EarnType::Paid, 1500, "$1.5k", "$1425"},
             {EarnType::Free, 1500, "Free", "Free"}}) {
        Device device({.earn = earn, .cost = cost, .money = 100000});
        Session& run = *device.run;
        EXPECT_EQ(run.Label(), atStart) << cost;
        EXPECT_EQ(run.icon->ActiveSelf(), earn == EarnType::Free) << cost;
        run.Enter();
        EXPECT_EQ(run.Label(), afterOneFrame) << cost;
    }
}

TEST(SpaceController, AnUnlockedSpotPutsItsItemInPlaceAtTheNextStartAndGoes) {
    Device device({.reward = RewardType::PizzaMaker, .cost = 40, .money = 100});
    device.run->Enter();
    // Long enough for the whole course: 20 frames of payment, 0.3 s of settling, 1 s for the
    // effect and 1.1 s until the spot is removed, about 2.7 s.
    device.run->RunFor(3.0);
    ASSERT_FALSE(device.run->spot.Get());
    ASSERT_EQ(device.run->rewards, 1);

    Session& next = device.Start();
    // No step is needed before these checks, because the constructor's own frame has already
    // restored the item and removed the spot.
    ASSERT_EQ(next.Items("PizzaMachine"), 1);
    const engine::Node* item = next.Item("PizzaMachine");
    EXPECT_EQ(item->Position(), SpotAt);
    EXPECT_EQ(item->LocalScale(), glm::vec3(1.0f)) << "in place at once, at the template's own scale";
    EXPECT_EQ(next.rewards, 1) << "the event list fires again at each start";
    EXPECT_EQ(next.Items("SpwenVFX"), 0);
    EXPECT_EQ(next.RewardSounds(), 0);
    EXPECT_FALSE(next.spot.Get()) << "removed at the end of its first frame";
    EXPECT_EQ(next.Money(), 60);
    next.player->SetPosition(SpotAt);  // standing where it was takes nothing
    // Five frames are as many as Enter allows for a zone to notice the character.
    next.Step(5);
    EXPECT_EQ(next.Money(), 60);
}

TEST(SpaceController, APartialPaymentIsForgottenAtTheNextStartAndStaysSpent) {
    Device device({.cost = 1000, .money = 300});
    device.run->Enter();
    device.run->RunFor(1.0);
    // At 50 a frame the 300 lasts for six frames, which leaves 700 unpaid.
    ASSERT_EQ(device.run->spot->Cost, 700);

    Session& next = device.Start();
    ASSERT_TRUE(next.spot.Get());
    // Only a complete unlock is stored for the spot, so the price is back at its full value, while
    // the spent money was saved and stays at 0.
    EXPECT_EQ(next.spot->Cost, 1000);
    EXPECT_EQ(next.Label(), "$1k");
    EXPECT_EQ(next.Fill(), 0.0f);
    EXPECT_EQ(next.Money(), 0);
}

// A run that ends (a crash, a kill, a quit) right after the frame that paid the last unit
// finds the item at the next start: the price is never paid for nothing.
TEST(SpaceController, TheUnlockIsStoredInTheFrameThatPaysTheLastUnit) {
    // One price is spread over twenty frames and the other is paid within the entry frame, so both
    // ways of reaching zero have to store the unlock.
    for (const int cost : {1000, 12}) {
        Device device({.cost = cost, .money = cost});
        device.run->Enter();
        for (int frame = 0; frame < 60 && device.run->spot->Cost > 0; ++frame) device.run->Step();
        ASSERT_EQ(device.run->spot->Cost, 0) << cost;
        EXPECT_TRUE(device.store->HasKey(device.run->spot->PositionKey())) << cost << ": paid, but no unlock stored";
        EXPECT_EQ(device.run->Items("Table1"), 0) << cost << ": the item grows after the settle, as before";

        // Starting again here cuts the first run off inside its settle, before its item exists, so
        // the item found now can only come from the stored unlock.
        Session& next = device.Start();
        EXPECT_EQ(next.Items("Table1"), 1) << cost;
        EXPECT_EQ(next.Money(), 0) << cost;
    }
}

TEST(SpaceController, AnEventSpotWithAnUnlockStaysAtStartWithoutFiring) {
    Device device({.earn = EarnType::Free, .reward = RewardType::Event});
    // The first run began with the Device, before this entry existed, so a second start is needed
    // for a spot to read it.
    device.store->SetString("(2.50, 0.00, -14.00)", "Enble");
    Session& run = device.Start();
    run.Step(3);
    ASSERT_TRUE(run.spot.Get());
    EXPECT_EQ(run.rewards, 0);
    EXPECT_TRUE(run.spot->GetComponent<engine::BoxCollider>()->Enabled());
    run.Enter();
    run.Step(10);
    // The entry frame and ten more make 11 frames at a hundredth each.
    EXPECT_NEAR(run.Fill(), 0.11f, 1e-4f) << "usable again";
}

TEST(SpaceController, AFreeSpotFillsInAHundredFramesAndGivesItsItemOnceTheAdRewards) {
    Device device({.earn = EarnType::Free, .reward = RewardType::Table4, .cost = 500, .money = 80});
    Session& run = *device.run;
    // The price of 500 from the options is dropped for a free spot.
    EXPECT_EQ(run.spot->Cost, 0);
    // The ad has to be loaded before the spot is full, because the spot asks for it at that
    // moment.
    run.WaitForRewardedAd();
    run.Enter();
    int frames = 1;
    while (run.Fill() < 1.0f && frames < 200) {
        run.Step();
        ++frames;
    }
    // A hundred steps of 0.01 need not add up to exactly 1 in floating point, so one frame either
    // way is accepted, while the fill itself must end at exactly 1.
    EXPECT_NEAR(frames, 100, 1);
    EXPECT_EQ(run.Fill(), 1.0f);
    run.Step(2);
    EXPECT_TRUE(run.platform.AdScreen().IsShowing()) << "the rewarded ad is asked for once full";
    EXPECT_EQ(run.Items("Table4"), 0);
    EXPECT_EQ(run.Money(), 80) << "a free spot takes no money";

    // The item depends on the ad's reward and not on the full bar, so this waits up to 20 s and
    // stops in the frame in which the item appears.
    for (int i = 0; i < 60 * 20 && run.Items("Table4") == 0; ++i) run.Step();
    EXPECT_EQ(run.Items("Table4"), 1);
    EXPECT_TRUE(device.store->HasKey("(2.50, 0.00, -14.00)"));
    // The spot goes 2.1 s after the item is placed: 1 s for the effect and 1.1 s from the start of
    // the growth.
    run.RunFor(2.2);
    EXPECT_FALSE(run.spot.Get());
    EXPECT_EQ(run.rewards, 1);

    Session& next = device.Start();
    EXPECT_EQ(next.Items("Table4"), 1);
    EXPECT_FALSE(next.spot.Get());
}

TEST(SpaceController, AFreeSpotLeftHalfFullGoesOnFromHalf) {
    Device device({.earn = EarnType::Free});
    Session& run = *device.run;
    run.Enter();
    // With the entry frame this makes 50 frames, about half. Leaving may take a few more, hence
    // the wide tolerance below.
    run.Step(49);
    run.Leave();
    const float half = run.Fill();
    EXPECT_NEAR(half, 0.5f, 0.03f);
    run.RunFor(1.0);
    EXPECT_EQ(run.Fill(), half);
    run.Enter();
    // Ten frames with the entry frame, so a tenth is added to the value read after leaving. A fill
    // that started over would show about 0.1.
    run.Step(9);
    EXPECT_NEAR(run.Fill(), half + 0.1f, 1e-3f);
}

TEST(SpaceController, ARewardGrantedAfterTheSpotHasGoneGivesNothing) {
    Device device({.earn = EarnType::Free});
    Session& run = *device.run;
    run.WaitForRewardedAd();
    run.Enter();
    // With the entry frame this is 111 frames, past the hundred needed to fill, so the ad is on
    // screen.
    run.Step(110);
    ASSERT_TRUE(run.platform.AdScreen().IsShowing());
    run.world.DestroyImmediate(run.spot->GetNode());  // the level goes while the ad plays
    // Time enough for the ad to end and its reward to arrive with no spot left to receive it.
    // Neither an item nor a stored unlock may result.
    run.RunFor(20.0);
    EXPECT_FALSE(run.platform.AdScreen().IsShowing());
    EXPECT_EQ(run.Items("Table1"), 0);
    EXPECT_FALSE(device.store->HasKey("(2.50, 0.00, -14.00)"));
}

TEST(SpaceController, TwoPayingTasksThatBothSeeThePricePaidUnlockOnce) {
    Device device({.cost = 19, .money = 10});
    Session& run = *device.run;
    run.Enter();  // the first task pays 10 and runs out of money, then settles
    ASSERT_EQ(run.spot->Cost, 9);
    run.ui->SetTotalMoney(100);
    run.Leave();
    // Leaving and entering take at most five frames each, about 0.17 s, so the first task is still
    // within its 0.3 s settle. Both tasks then wake to find a price of 0.
    run.Enter();  // within the first task's settle: a second task pays the rest
    ASSERT_EQ(run.spot->Cost, 0);
    run.RunFor(3.0);
    // If each task completed the spot on its own, the item, the event and the sound would all come
    // twice. The money shows 100 less the remaining 9.
    EXPECT_EQ(run.Items("Table1"), 1);
    EXPECT_EQ(run.rewards, 1);
    EXPECT_EQ(run.RewardSounds(), 1);
    EXPECT_EQ(run.Money(), 91);
    EXPECT_EQ(run.ads->CounterInterstitial, 1);
}

TEST(SpaceController, TheWalkableGridRoutesAroundTheItemOnceItHasGrown) {
    Device device({.cost = 19, .money = 100, .grid = true});
    Session& run = *device.run;
    // Clear of the block's centre, inside its footprint widened by the agent's radius.
    const glm::vec3 edge = SpotAt + glm::vec3(0.8f, 0.0f, 0.0f);
    run.Enter();
    run.RunFor(0.3 + 1.0);  // settled, then the item begins to grow and the graph is rescanned
    ASSERT_TRUE(run.grid->HasScanned());
    EXPECT_TRUE(run.grid->IsWalkable(edge)) << "the first rescan sees the item at its first, tiny size";
    run.RunFor(0.75);
    // The edge lies 0.2 m beyond the block's full half-width of 0.6 m. With only the first scan it
    // would stay walkable, and paths would lead too close to the grown item.
    EXPECT_FALSE(run.grid->IsWalkable(edge)) << "scanned again once grown";
}

TEST(SpaceController, TheSpaceTemplateIsAPaidFloorZoneWithItsLabelFillAndIcon) {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    // Problems found while loading are collected here and printed if the template turns out to be
    // missing.
    std::vector<engine::LoadError> errors;
    const std::string folder = std::string(PIZZERIA_SOURCE_DIR) + "/assets/templates";
    const auto library = engine::TemplateLibrary::LoadFolder(folder, registry, errors);
    const auto space = library->Find("Space");
    ASSERT_TRUE(space) << engine::JoinErrors(errors);

    Device device({.money = 1000});
    Session& run = *device.run;
    // The Session still has its own spot, 19 m away along z, so the character touches only the one
    // made from the template.
    const glm::vec3 at{0.0f, 0.0f, 5.0f};
    engine::Handle<engine::Node> node = run.world.Instantiate(*space, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    run.Step();
    auto* spot = node->GetComponent<SpaceController>();
    ASSERT_TRUE(spot && spot->CostTxt && spot->CostProgress && spot->RewardImg && spot->MoneyPrefab && spot->SpawnVFX);
    EXPECT_EQ(spot->earnType, EarnType::Paid);
    EXPECT_EQ(spot->CostTxt->text, "$100");
    EXPECT_EQ(spot->CostProgress->FillAmount(), 0.0f);
    EXPECT_FALSE(spot->RewardImg->ActiveSelf());
    const auto* zone = node->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(zone && zone->IsTrigger());

    run.player->SetPosition(at);
    // Enter is not used because it watches the Session's own spot. Three seconds cover the
    // payment, the item's growth and the removal of the spot.
    run.RunFor(3.0);
    EXPECT_EQ(run.Money(), 900);
    ASSERT_EQ(run.Items("Table1"), 1);
    EXPECT_EQ(run.Item("Table1")->Position(), at);
    EXPECT_FALSE(node.Get()) << "the spot has gone";
}

TEST(SpaceController, ThePositionKeyUsesAPointWhateverTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet, so nothing deletes it here. It is made global
    // before the run starts, so text formatted with the global locale would get a comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    Device device;
    const std::string key = device.run->spot->PositionKey();
    // The global locale belongs to the whole process, so it is put back before anything else runs.
    // A key written with commas would not match an unlock stored with points.
    std::locale::global(previous);
    EXPECT_EQ(key, "(2.50, 0.00, -14.00)");
}

}  // namespace
