// Level 1 played as a player would, from a fresh profile: the home scene's level button
// and tap to play, drags that walk the character between the pizza machine, the table, its
// money pile and the first purchasable spot, and a restart on the same store.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "GameAssets.h"
#include "GameSystems.h"
#include "GameWorld.h"
#include "LevelZones.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/prefs/PreferenceSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/SleeperTable.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PositionKey.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/Player.h"
#include "game/staff/OfficeManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr int LevelOne = 1;
const glm::vec2 Screen{1080.0f, 1920.0f};

const std::string Assets = testing_support::GameAssets;

using testing_support::GameRegistry;

/// One run of the application on a store that outlives it, built as the game builds its
/// session: platform services, physics, navigation, screen input, the scene loader over the
/// game's assets and the preference store.
struct Session {
    // The screen size is set before any scene loads, so the first layout already uses it and the
    // middle of Screen is the real middle for drags.
    explicit Session(engine::PreferenceStore& store) : platform(testing_support::GameWorld::HeadlessSettings()) {
        world.SetScreenSize(Screen);
        loader = &testing_support::AddGameSystems(world, platform, store);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(Frame);
    }
    // The added half rounds to the nearest frame: 0.6 seconds is 36 frames even if the division
    // comes out just under 36, where plain truncation would give 35.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / Frame + 0.5)); }
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        // The condition is tested before each step and once more after the last, so one that
        // already holds costs no frame and one met by the final step still counts. A limit of 5
        // seconds allows about 300 steps.
        for (int frames = static_cast<int>(seconds / Frame); frames > 0; --frames) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    /// A finger on a screen button, down in one frame and up in the next.
    void Tap(const std::string& name) {
        // The button is looked up and its centre taken at the moment of the tap, so it follows the
        // current layout. A failed ASSERT leaves only this method, not the test that called it.
        engine::Node* node = world.FindNode(name);
        ASSERT_TRUE(node) << name;
        const glm::vec2 at = node->GetComponent<engine::UiRect>()->ScreenRect().Center();
        world.GetPointer().Press(at);
        Step();
        world.GetPointer().Release(at);
        Step();
    }

    /// From the home scene into level 1's play, as a player starts the game.
    void StartLevelOne() {
        // A failed ASSERT here returns to the test, which would carry on with no level running;
        // that is why callers check HasFailure() straight afterwards.
        ASSERT_TRUE(loader->LoadScene(world, 0));
        RunFor(0.6);  // the level selection fades in
        Tap("Lvl1Select");
        // The scene index alone is not enough, as the steps after this need a character in the
        // world.
        ASSERT_TRUE(RunUntil([&] { return loader->ActiveSceneBuildIndex() == LevelOne && PlayerNode(); }, 5.0));
        RunFor(0.6);  // the start screen fades in
        Tap("TapToPlay");
        ASSERT_TRUE(GameManager::Instance && GameManager::Instance->GameState == GAME_STATE::Start);
    }

    // Null while the world holds no player, which is what lets StartLevelOne wait on it.
    // Character() dereferences without a check, so it is for use once the level is running.
    engine::Node* PlayerNode() const {
        const Player* player = world.FindObjectOfType<Player>();
        return player ? player->GetNode() : nullptr;
    }
    Player& Character() const { return *world.FindObjectOfType<Player>(); }

    /// Drags from the middle of the screen toward `target` until the character stands
    /// within `reach` of it (on the floor plane), then lifts the finger.
    bool WalkTo(const glm::vec3& target, double seconds = 12.0, float reach = 0.25f) {
        // Steers as with an on-screen stick: the finger goes down in the middle and is then held
        // 200 pixels from there toward the target. The direction is worked out anew each frame, so
        // the character is turned back if something pushes it aside. For an offset of (3, 4) the
        // unit direction is (0.6, 0.8) and the finger sits at (660, 1120).
        engine::Pointer& pointer = world.GetPointer();
        const glm::vec2 anchor = Screen * 0.5f;
        pointer.Press(anchor);
        Step();  // the touch lands where the drag is measured from
        bool arrived = false;
        for (int frames = static_cast<int>(seconds / Frame); frames > 0 && !arrived; --frames) {
            const glm::vec3 at = PlayerNode()->Position();
            const glm::vec2 offset{target.x - at.x, target.z - at.z};
            // Arrival is settled before the direction is normalised, so standing exactly on the
            // target never divides by a zero length.
            arrived = glm::length(offset) <= reach;
            // Screen right is world +X, screen up is world +Z; only the direction counts.
            if (!arrived) pointer.Move(anchor + glm::normalize(offset) * 200.0f);
            Step();
        }
        // The finger lifts where it last was, so the release adds no new drag, and the step after
        // it lets the game see the up. This runs after a timeout too, leaving no finger down for
        // the next walk.
        pointer.Release(pointer.Position());
        Step();
        return arrived;
    }

    int Money() const { return UIManager::Instance->TotalMoney(); }

    // Declared before the world and so destroyed after it, because the world's platform system is
    // built on these services. The loader pointer refers to a system the world holds.
    engine::PlatformServices platform;
    engine::World world;
    engine::SceneLoader* loader = nullptr;
};

/// The places of level 1 where the character stands to use each thing; they follow from
/// the scene's layout and the templates' zones.
struct Places {
    // The order matters: the test fills these by position, not by name.
    glm::vec3 machine, table, pile, aside, spot;
};

/// A fresh profile on a device: a store that outlives every run.
struct Device {
    // Declared before the session so that it is destroyed last; the session's preference system
    // works on this store.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenInMemory();
    std::unique_ptr<Session> session;

    Session& Start() {
        // The old session must be gone before the new one is built: make_unique would otherwise
        // construct a second world beside the first, while GameManager, UIManager and PrefabHolder
        // are reached through a single static Instance. References and pointers from the earlier
        // session are dead after this call.
        session.reset();
        session = std::make_unique<Session>(*store);
        return *session;
    }
};

TEST(LevelOne, TheTablesSeatCustomersFacingThemWithTheirPileClearOfTheirZone) {
    std::vector<engine::LoadError> errors;
    const engine::GameData data = engine::GameData::Load(Assets, GameRegistry(), errors);
    for (const char* name : {"Table1", "Table4"}) {
        engine::World world;
        const auto item = data.templates->Find(name);
        ASSERT_TRUE(item) << name;
        // Turned a quarter and moved off the origin, so a check that holds only in the template's
        // own axes would fail.
        const glm::quat turned = engine::EulerToRotation({0.0f, 90.0f, 0.0f});
        engine::Node* root = world.Instantiate(*item, glm::vec3(3.0f, 0.0f, -2.0f), turned);
        const auto* table = root->GetComponent<TableController>();
        ASSERT_TRUE(table && table->PizzaHolder && table->WaiterStopPoint) << name;
        EXPECT_EQ(table->chairs.size(), std::string(name) == "Table1" ? 1u : 4u);
        for (const auto& chair : table->chairs) {
            ASSERT_TRUE(chair) << name;
            EXPECT_EQ(chair->ChildCount(), 0) << name << ": a chair with a child is taken";
            // A seated customer faces its node's backward axis, which is the chair's.
            const glm::vec3 facing = -chair->Forward();
            // Height is dropped below, so a chair lower or higher than the table's origin does not
            // spoil the angle. A dot product above 0.999 allows about two and a half degrees.
            const glm::vec3 toTable = root->Position() - chair->Position();
            EXPECT_GT(glm::dot(glm::normalize(facing), glm::normalize(glm::vec3(toTable.x, 0.0f, toTable.z))), 0.999f)
                << name << "/" << chair->Name();
        }
        const auto* pile = root->GetComponentInChildren<MoneyController>();
        ASSERT_TRUE(pile) << name;
        // Has to stop the test, since the next line takes the first child.
        ASSERT_GT(pile->GetNode()->ChildCount(), 0);
        EXPECT_EQ(pile->GetNode()->Child(0)->ChildCount(), 0) << name << ": the note node is the pile's first child";
        const auto* tableZone = root->GetComponent<engine::BoxCollider>();
        const auto* pileZone = pile->GetNode()->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(tableZone && tableZone->IsTrigger() && pileZone && pileZone->IsTrigger()) << name;
        // Both zones are triggers, so if they overlapped, a character standing at the table could
        // set off its pile as well.
        EXPECT_FALSE(tableZone->WorldBounds().Intersects(pileZone->WorldBounds()))
            << name << ": collecting is not serving";
    }
}

TEST(LevelOne, NoTwoZonesOfTheFirstTenMinutesTouchAndTheMiddleOfTheFloorCrossesNone) {
    Device device;
    Session& game = device.Start();
    ASSERT_TRUE(game.loader->LoadScene(game.world, LevelOne));
    game.Step();
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    ASSERT_TRUE(prefabs);

    std::size_t spotCount = 0;
    const auto zones = testing_support::CollectLevelZones(game.world, *prefabs, spotCount);
    EXPECT_EQ(spotCount, 7u);
    // The box is the strip to keep open: 0.7 wide around x = 0 and 18 long.
    testing_support::ExpectZonesApart(zones, engine::Bounds{{-0.35f, 0.0f, -9.0f}, {0.35f, 2.0f, 9.0f}});
    testing_support::ExpectPileKeysApartFromSpotKeys(game.world);
}

TEST(LevelOne, WaitersWalkingBetweenMachinesAndTablesKeepOutOfTheOtherTables) {
    Device device;
    // Kept outside the first run's block and filled with copied positions, because the spots
    // themselves go when the second run replaces the first.
    std::vector<glm::vec3> spots;
    {
        Session& probe = device.Start();
        ASSERT_TRUE(probe.loader->LoadScene(probe.world, LevelOne));
        for (const SpaceController* spot : probe.world.FindObjectsOfType<SpaceController>()) {
            spots.push_back(spot->GetNode()->Position());
        }
    }
    // Puts each spot's unlock value under its position key, the same mark a purchase leaves, so
    // the next run opens with the whole level bought without playing for it.
    for (const glm::vec3& at : spots) device.store->SetString(PositionKey(at), SpaceController::UnlockValue);
    Session& game = device.Start();
    ASSERT_TRUE(game.loader->LoadScene(game.world, LevelOne));
    // Bought spots need some frames to hand over their items before the level is searched.
    game.Step(3);
    for (const SpaceController* spot : game.world.FindObjectsOfType<SpaceController>()) {
        EXPECT_EQ(spot->rewardType, RewardType::Event) << "every spot is bought; only the sleeper's wake-up spot is offered";
    }
    engine::NavGrid* grid = game.world.GetSystem<engine::Navigation>()->GridAt(game.PlayerNode()->Position());
    ASSERT_TRUE(grid);
    testing_support::ExpectWaiterWaysClearOfOtherTables(game.world, *grid);
}

TEST(LevelOne, AFreshPlayerServesCustomersCollectsTheirMoneyAndBuysTheFirstSpot) {
    // A fixed seed makes the random choices repeat, so the time limits below meet the same game on
    // each run.
    engine::Random::Seed(20240601);
    Device device;
    Session& game = device.Start();
    game.StartLevelOne();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(game.Money(), 0);

    PizzaMaker* machine = game.world.FindObjectOfType<PizzaMaker>();
    TableController* table = game.world.FindObjectOfType<TableController>();
    ASSERT_TRUE(machine && table && table->moneyController);
    MoneyController* pile = table->moneyController.Get();
    SpaceController* first = nullptr;
    // Picks the cheapest spot; between equal prices the one found first stays.
    for (SpaceController* spot : game.world.FindObjectsOfType<SpaceController>()) {
        if (!first || spot->Cost < first->Cost) first = spot;
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rewardType, RewardType::Table1);
    const int price = first->Cost;
    const glm::vec3 spotAt = first->GetNode()->Position();
    // Buying destroys the spot. The handle then gives null, which is how the purchase is noticed
    // below, while the raw pointer would be left dangling.
    engine::Handle<SpaceController> firstSpot = first;

    // Where the character stands: in front of the machine, on the table's side nearest the
    // machine, on the pile, clear of every zone, and on the spot.
    const glm::vec3 machineAt = machine->GetNode()->Position();
    const glm::vec3 tableAt = table->GetNode()->Position();
    const glm::vec3 pileAt = pile->GetNode()->Position();
    const Places places{machineAt + glm::vec3(0.0f, 0.0f, -1.5f), tableAt + glm::vec3(0.0f, 0.0f, 1.25f),
                        pileAt + glm::vec3(-0.3f, 0.0f, -0.3f), tableAt + glm::vec3(2.5f, 0.0f, 2.5f), spotAt};

    bool carried = false, served = false, collected = false;
    // One trip may not earn the price, so the round repeats up to 12 times and ends as soon as the
    // money suffices. The three flags only ever turn true, so each stage has to succeed in one
    // round, not in all.
    for (int round = 0; round < 12 && game.Money() < price; ++round) {
        ASSERT_TRUE(game.WalkTo(places.machine)) << "round " << round;
        // The result is ignored on purpose: a full stack is the aim, but after 20 seconds a
        // smaller one will do, as long as it is not empty.
        game.RunUntil([&] { return game.Character().HasMaxPizza(); }, 20.0);
        const int holding = game.Character().HolderPizza();
        ASSERT_GT(holding, 0) << "the machine hands its pizzas to the character";

        ASSERT_TRUE(game.WalkTo(places.table)) << "round " << round;
        game.RunUntil([&] { return game.Character().HolderPizza() == 0; }, 5.0);
        // Read right after the hand-over, before the customers can eat the table bare.
        carried = carried || table->TotalPizza() > 0;
        EXPECT_EQ(game.Character().HolderPizza(), 0) << "the table takes the whole stack";

        // Stand aside while the customers eat, then collect what they paid.
        ASSERT_TRUE(game.WalkTo(places.aside)) << "round " << round;
        // Again not required to succeed; if some pizza is left after 40 seconds, the notes already
        // paid can still be collected.
        game.RunUntil([&] { return !table->CheckForPizza(); }, 40.0);
        served = served || pile->PrefabParent->ChildCount() > 0;
        // Taken before the walk, since collecting can start as soon as the character enters the
        // pile's zone.
        const int before = game.Money();
        ASSERT_TRUE(game.WalkTo(places.pile)) << "round " << round;
        game.RunUntil([&] { return pile->PrefabParent->ChildCount() == 0; }, 5.0);
        // Gives the total a further 18 frames to settle after the last note has left the pile.
        game.RunFor(0.3);
        collected = collected || game.Money() > before;
        if (game.Money() >= price) break;
        ASSERT_TRUE(game.WalkTo(places.aside)) << "round " << round;
    }
    EXPECT_TRUE(carried) << "pizzas reached the table";
    EXPECT_TRUE(served) << "a customer ate and paid a note";
    EXPECT_TRUE(collected) << "the notes reached the money total";
    // Stops here if the rounds earned too little; the purchase checks below would otherwise fail
    // for a reason that has nothing to do with buying.
    ASSERT_GE(game.Money(), price);

    const int beforeBuying = game.Money();
    ASSERT_TRUE(game.WalkTo(places.spot));
    ASSERT_TRUE(game.RunUntil([&] { return !firstSpot.Get(); }, 5.0)) << "the spot is paid, gives its item and goes";
    EXPECT_EQ(game.Money(), beforeBuying - price);
    EXPECT_EQ(game.world.FindObjectsOfType<TableController>().size(), 2u);
    EXPECT_TRUE(device.store->HasKey(PositionKey(spotAt)));
    // Copied now because the next Start destroys this session, and with it the machine, table and
    // pile pointers used above.
    const int moneyAtQuit = game.Money();

    Session& again = device.Start();
    again.StartLevelOne();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(again.Money(), moneyAtQuit);
    const std::vector<TableController*> tables = again.world.FindObjectsOfType<TableController>();
    ASSERT_EQ(tables.size(), 2u);
    bool restored = false;
    for (const TableController* each : tables) {
        // Looks for the table by place, not by index, since the order in which the search lists
        // tables is not what is being tested.
        restored = restored || glm::distance(each->GetNode()->Position(), spotAt) < 1e-4f;
    }
    EXPECT_TRUE(restored) << "the bought table stands where its spot was";
    for (const SpaceController* spot : again.world.FindObjectsOfType<SpaceController>()) {
        EXPECT_GT(glm::distance(spot->GetNode()->Position(), spotAt), 1e-3f) << "the bought spot is gone";
    }
}

/// Level 1 with money to spend and the sleeper table's spot found.
struct SleeperPurchase {
    Device device;
    glm::vec3 spotAt{0.0f};

    Session& Start(int money) {
        Session& game = device.Start();
        game.StartLevelOne();
        // Zero means leave the total alone, so a restart shows the money that was stored and not a
        // sum set by the test.
        if (money > 0) UIManager::Instance->SetTotalMoney(money);
        for (const SpaceController* spot : game.world.FindObjectsOfType<SpaceController>()) {
            // Once the table is bought its spot no longer appears, and spotAt keeps the place
            // found in the earlier run, which the later key checks rely on.
            if (spot->rewardType == RewardType::TableSlip) spotAt = spot->GetNode()->Position();
        }
        return game;
    }

    // Null until the spot has been paid, so tests can wait on it.
    static SleeperTable* Table(Session& game) { return game.world.FindObjectOfType<SleeperTable>(); }
    static int Notes(const SleeperTable& table) { return table.moneyController->PrefabParent->ChildCount(); }
};

TEST(LevelOne, ASleeperTableBoughtDuringPlayKeepsItsPileUnderItsOwnKeyAcrossARestart) {
    engine::Random::Seed(7);
    SleeperPurchase level;
    Session& game = level.Start(20000);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(game.WalkTo(level.spotAt, 20.0));
    ASSERT_TRUE(game.RunUntil([&] { return SleeperPurchase::Table(game) != nullptr; }, 5.0)) << "the spot gives its table";
    SleeperTable* table = SleeperPurchase::Table(game);
    // Off the pile and out of the way while the first meal, free with the purchase, is served.
    ASSERT_TRUE(game.WalkTo({0.0f, 0.0f, 0.0f}, 20.0));
    // Read before the meal is over, as the pile must end up with one note for each pizza counted
    // here.
    const int meal = table->remainPizza;
    ASSERT_TRUE(game.RunUntil([&] { return table->customerState == SleeperCustomerState::Sleep; }, 15.0));
    EXPECT_EQ(SleeperPurchase::Notes(*table), meal);

    const std::string spotKey = PositionKey(level.spotAt);
    const std::string pileKey = table->moneyController->PositionKey();
    // The stored key is compared with one made afresh from where the pile now stands; a key taken
    // while the table was still growing would differ.
    EXPECT_EQ(pileKey, PositionKey(table->moneyController->GetNode()->Position())) << "grown: the key is where it stands";
    EXPECT_NE(pileKey, spotKey);
    // The default of -1 tells a missing key from a stored count of zero.
    EXPECT_EQ(level.device.store->GetInt(pileKey, -1), meal);
    EXPECT_EQ(level.device.store->GetString(spotKey, ""), SpaceController::UnlockValue) << "the unlock is not overwritten";
    // No count lies under a key of no pile: every stored number under a place is a pile's.
    std::vector<std::string> pileKeys;
    for (const MoneyController* pile : game.world.FindObjectsOfType<MoneyController>()) pileKeys.push_back(pile->PositionKey());
    for (const auto& [key, value] : level.device.store->Snapshot()) {
        // Only whole numbers under keys that start with a bracket, the form of a position key, are
        // checked. Unlock values are strings and are skipped, as are numbers under ordinary names.
        if (value.kind != engine::PreferenceValue::Kind::Int || key.front() != '(') continue;
        EXPECT_NE(std::find(pileKeys.begin(), pileKeys.end(), key), pileKeys.end()) << key << " holds " << value.intValue;
    }
    const int moneyAtQuit = game.Money();

    Session& again = level.Start(0);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(again.Money(), moneyAtQuit);
    SleeperTable* restored = SleeperPurchase::Table(again);
    ASSERT_TRUE(restored);
    again.Step();
    EXPECT_EQ(SleeperPurchase::Notes(*restored), meal) << "the meal's money waits on the pile";
    // Five seconds in which a second free meal would wake the sleeper or add notes, if one were
    // wrongly served.
    again.RunFor(5.0);
    EXPECT_EQ(restored->customerState, SleeperCustomerState::Sleep) << "no free meal at a new start";
    EXPECT_EQ(SleeperPurchase::Notes(*restored), meal);
    EXPECT_TRUE(restored->SpaceTransform->GetComponentInChildren<SpaceController>()) << "its wake-up spot is offered";
    const glm::vec3 pileAt = restored->moneyController->GetNode()->Position();
    ASSERT_TRUE(again.WalkTo(pileAt, 20.0));
    again.RunUntil([&] { return SleeperPurchase::Notes(*restored) == 0; }, 5.0);
    again.RunFor(0.5);
    // A lower bound, not an exact sum: with 4 notes the total has to grow by at least 16.
    EXPECT_GE(again.Money(), moneyAtQuit + 5 * meal - 4);
}

TEST(LevelOne, NotesStoredWhileTheSleeperTableGrewJoinItsPileAtTheNextStartWithALogLine) {
    // Learn where the pile rests, then start a profile as the fault left it: a count under
    // the spot's own key (over its unlock) and one on the way from there to the pile.
    engine::Random::Seed(7);
    // Outside the block because the probe's session and store go at its end; only the two places
    // are carried over.
    glm::vec3 spotAt{0.0f}, pileAt{0.0f};
    {
        SleeperPurchase probe;
        Session& game = probe.Start(20000);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(game.WalkTo(probe.spotAt, 20.0));
        ASSERT_TRUE(game.RunUntil([&] { return SleeperPurchase::Table(game) != nullptr; }, 5.0));
        // Lets the table finish growing, so pileAt is the pile's resting place and not a point on
        // the way.
        game.RunFor(3.0);
        spotAt = probe.spotAt;
        pileAt = SleeperPurchase::Table(game)->moneyController->GetNode()->Position();
    }
    SleeperPurchase level;
    const std::string spotKey = PositionKey(spotAt);
    // A point 0.4 percent of the way from the spot to the pile: close to the spot, yet far enough
    // to give a key of its own, which the next line makes sure of.
    const std::string wayKey = PositionKey(spotAt + (pileAt - spotAt) * 0.004f);
    ASSERT_NE(wayKey, spotKey);
    // Different counts, 4 and 5, so the sum of 9 expected below shows that both were taken over;
    // either one missing would show in the result. This one also replaces the unlock value.
    level.device.store->SetInt(spotKey, 4);
    level.device.store->SetInt(wayKey, 5);
    std::vector<std::string> warnings;
    // Added before the session starts, since the warnings come while the level loads. The text is
    // copied into a string because the listener is only handed a view of it.
    const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning && text.find("still growing") != std::string_view::npos) warnings.emplace_back(text);
    });
    Session& game = level.Start(0);
    // Removed before the first check that could leave the test; the listener refers to the local
    // list of warnings, which would be gone by then. It also keeps the second start out of the
    // count.
    engine::Log::RemoveListener(listener);
    ASSERT_FALSE(HasFailure());
    SleeperTable* table = SleeperPurchase::Table(game);
    ASSERT_TRUE(table) << "the unlock still counts";
    EXPECT_EQ(SleeperPurchase::Notes(*table), 9);
    // One warning for each of the two misplaced counts.
    EXPECT_EQ(warnings.size(), 2u);
    // The whole sum now lies under the pile's resting key, the key on the way is gone, and the
    // spot's key holds its unlock value again.
    EXPECT_EQ(level.device.store->GetInt(PositionKey(pileAt), -1), 9);
    EXPECT_FALSE(level.device.store->HasKey(wayKey));
    EXPECT_EQ(level.device.store->GetString(spotKey, ""), SpaceController::UnlockValue);

    Session& again = level.device.Start();
    again.StartLevelOne();
    again.Step();
    // The second start finds no stray counts to add, so the pile is restored at 9; merging again
    // would give more.
    EXPECT_EQ(SleeperPurchase::Notes(*SleeperPurchase::Table(again)), 9) << "taken over once, not twice";
}

}  // namespace
