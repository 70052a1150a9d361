/*
 * Runs the cycle of a sleeper table: its customer eats a meal of remainPizza pizzas, each paid
 * with a note, falls asleep, and after fifteen seconds gets a free spot whose rewarded ad wakes it
 * for the next meal. Pizzas listed on the table top go first, and the nearest PizzaMaker serves
 * the others while its isAutoServe is set. SleeperScene supplies the services, templates, machines
 * and tables; a test starts a meal by adding a table during play, by using the spot or by calling
 * WakeUpAndEat, then follows it through the table's state, the notes and the machine's flag.
 */
#include "game/dining/SleeperTable.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../delivery/AssetTemplates.h"
#include "../delivery/Walking.h"
#include "../player/PlayerScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/economy/MoneyController.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/services/RemoteData.h"

namespace {

using player_test::Frame;

const glm::vec3 TableAt{0.0f, 0.0f, 5.0f};
/// The wake-up spot's place, beside the table.
const glm::vec3 SpotOffset{2.5f, 0.0f, 0.0f};
const glm::vec3 Away{0.0f, 0.0f, -5.0f};

std::shared_ptr<const engine::Template> NoteTemplate() {
    // A note is a single node placed directly under the given parent, which lets the tests count
    // notes as children of the pile.
    return std::make_shared<engine::FunctionTemplate>("Money", [](engine::World& world, engine::Node* parent) {
        engine::Node* note = world.CreateNode("Money", parent);
        note->AddComponent<engine::Renderable>()->size = {0.5f, 0.05f, 0.26f};
        return note;
    });
}

/// A purchasable spot as the Space template lays one out: its zone, the spot, its price
/// label, progress fill and free-spot icon. Paid for 100 until the table makes it free.
std::shared_ptr<const engine::Template> SpaceTemplate() {
    // The spot's fields are filled while the template builds it, so they are in place before its
    // first activation.
    return std::make_shared<engine::FunctionTemplate>("Space", [](engine::World& world, engine::Node* parent) {
        engine::Node* node = world.CreateNode("Space", parent);
        auto* zone = node->AddComponent<engine::BoxCollider>();
        zone->SetTrigger(true);
        zone->SetSize({2.0f, 0.5f, 2.0f});
        zone->SetCenter({0.0f, 0.25f, 0.0f});
        auto* spot = node->AddComponent<SpaceController>();
        engine::Node* label = world.CreateNode("CostTxt", node);
        label->AddComponent<engine::UiRect>();
        spot->CostTxt = label->AddComponent<engine::Text>();
        engine::Node* fill = world.CreateNode("CostProgress", node);
        fill->AddComponent<engine::UiRect>();
        spot->CostProgress = fill->AddComponent<engine::Image>();
        engine::Node* icon = world.CreateNode("RewardImg", node);
        // The icon starts switched off.
        icon->SetActive(false);
        spot->RewardImg = icon;
        return node;
    });
}

/// The player's level with the services a free spot needs (remote data on the bundled
/// test units, the ad manager, screens and sound), pizza machines and sleeper tables.
struct SleeperScene : player_test::PlayerScene {
    // The templates are in place before any table is made, since a table needs them for its notes
    // and its spot. With `started` false the test sends the start event itself, so it can add
    // tables that exist before play begins.
    explicit SleeperScene(bool started = true) : PlayerScene({.screens = false}) {
        world.CreateNode("Remote")->AddComponent<RemoteData>();
        BuildScreens();
        prefabs->Money = NoteTemplate();
        prefabs->Space = SpaceTemplate();
        if (started) manager->OnGameStartEvent();
        world.Step(Frame);
    }

    PizzaMaker* Machine(const glm::vec3& at) {
        engine::Node* node = world.CreateNode("PizzaMachine");
        node->SetPosition(at);
        auto* machine = node->AddComponent<PizzaMaker>();
        // Pizzas ready at the machine are children of these two line nodes, so their child counts
        // tell how many are waiting.
        machine->PizzaPosition1 = world.CreateNode("Line1", node);
        machine->PizzaPosition2 = world.CreateNode("Line2", node);
        machine->WaiterStopPoint = world.CreateNode("WaiterStopPoint", node);
        return machine;
    }

    /// A sleeper table as the TableSlip template lays one out: the table top, the sleeping
    /// customer with its eating point, the money pile and the place of the wake-up spot.
    SleeperTable* Table(int remainPizza, bool wakeUpWhenBought, const glm::vec3& at = TableAt) {
        engine::Node* node = world.CreateNode("TableSlip");
        node->SetPosition(at);
        engine::Node* top = world.CreateNode("Top", node);
        top->SetLocalPosition({0.0f, 0.8f, 0.0f});
        engine::Node* customer = world.CreateNode("Customer", node);
        customer->SetLocalPosition({0.0f, 0.0f, 1.0f});
        customer->AddComponent<engine::Animator>()->controller = "Sleeper";
        // Has to stay the customer's first child: a test below reaches it as Child(0).
        world.CreateNode("EatPoint", customer)->SetLocalPosition({0.0f, 1.0f, -0.5f});
        engine::Node* pileNode = world.CreateNode("Money", node);
        pileNode->SetLocalPosition({-1.5f, 0.0f, 0.0f});
        world.CreateNode("Notes", pileNode);
        pileNode->AddComponent<MoneyController>();
        engine::Node* spotPlace = world.CreateNode("SpaceTransform", node);
        spotPlace->SetLocalPosition(SpotOffset);

        // The fields are set before the world steps again, so the table's first activation already
        // sees them. The money pile and the animator are not assigned here; the table has to find
        // them itself.
        auto* table = node->AddComponent<SleeperTable>();
        table->PizzaHolder = top;
        table->SpaceTransform = spotPlace;
        table->remainPizza = remainPizza;
        table->WakeUpWhenBought = wakeUpWhenBought;
        return table;
    }

    void Run(double seconds) { game.Run(seconds, Frame); }
    // Gives back the seconds that went by, which the tests compare with the expected durations.
    template <class Done>
    double RunUntil(Done done, double seconds = 30.0) {
        return walking::RunUntil(*this, done, seconds);
    }

    static int Notes(const SleeperTable& table) { return table.moneyController->PrefabParent->ChildCount(); }
    // The animator's own number, 0 awake and 1 asleep, checked next to customerState because the
    // two are set separately.
    static int State(const SleeperTable& table) { return table.animator->GetInteger("state"); }
    // Null while the table offers no spot.
    static SpaceController* Spot(const SleeperTable& table) {
        return table.SpaceTransform->GetComponentInChildren<SpaceController>();
    }
};

TEST(SleeperTable, ABoughtTableEatsItsMealFromTheNearestMachineSleepsAndAFreeSpotFifteenSecondsLaterWakesItThroughAnAd) {
    SleeperScene scene;
    PizzaMaker* machine = scene.Machine({4.0f, 0.0f, 5.0f});
    SleeperTable* table = scene.Table(3, true);
    scene.world.Step(Frame);  // bought while play runs: the customer starts eating at once
    EXPECT_TRUE(machine->isAutoServe);
    EXPECT_EQ(table->customerState, SleeperCustomerState::Eat);

    // The notes come at about 0, 0.2 and 0.4 s, so all three are there by 0.7 s.
    scene.Run(0.7);
    EXPECT_EQ(SleeperScene::Notes(*table), 3) << "a note per pizza, 0.2 s apart";
    const double slept = scene.RunUntil([&] { return table->customerState == SleeperCustomerState::Sleep; });
    // The whole service takes 3 * 0.2 + 1.5 = 2.1 s, of which 0.7 s have already run.
    EXPECT_NEAR(slept, 2.1 - 0.7, 0.1) << "the machine ends its service 1.5 s after the last pizza";
    EXPECT_EQ(SleeperScene::State(*table), 1);
    EXPECT_FALSE(machine->isAutoServe);

    const double spotted = scene.RunUntil([&] { return SleeperScene::Spot(*table) != nullptr; });
    EXPECT_NEAR(spotted, 15.0, 2 * Frame);
    // The spot needs one frame of its own before its label and type can be read.
    scene.world.Step(Frame);
    SpaceController* spot = SleeperScene::Spot(*table);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->earnType, EarnType::Free);
    EXPECT_EQ(spot->rewardType, RewardType::Event);
    EXPECT_EQ(spot->CostTxt->text, "Free");
    EXPECT_NEAR(glm::distance(spot->GetNode()->Position(), TableAt + SpotOffset), 0.0f, 1e-4f);
    scene.Run(5.0);
    EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep) << "asleep until the spot's reward";

    walking::WalkTo(scene, spot->GetNode()->Position());
    scene.RunUntil([&] { return scene.game.platform.AdScreen().IsShowing(); }, 3.0);
    ASSERT_TRUE(scene.game.platform.AdScreen().IsShowing()) << "the full spot asks for a rewarded ad";
    // The ad being on screen is not enough; the customer wakes when the reward comes after it.
    EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep);
    scene.RunUntil([&] { return table->customerState == SleeperCustomerState::Eat; });
    EXPECT_EQ(SleeperScene::State(*table), 0);
    EXPECT_TRUE(machine->isAutoServe);
    scene.Run(3.0);
    // The second meal has three pizzas again, so those sent by a machine do not lower remainPizza.
    EXPECT_EQ(SleeperScene::Notes(*table), 6);
    EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep);
    EXPECT_FALSE(SleeperScene::Spot(*table)) << "the used spot has gone";
}

TEST(SleeperTable, ATableThereWhenTheLevelLoadsStartsAsleepAndOffersItsWakeUpSpotWithoutAFreeMeal) {
    for (const bool wakeUpWhenBought : {false, true}) {
        // The table is made before the start event, which is what marks it as restored with the
        // level and not bought during play.
        SleeperScene scene(false);
        PizzaMaker* machine = scene.Machine({4.0f, 0.0f, 5.0f});
        SleeperTable* table = scene.Table(2, wakeUpWhenBought);
        scene.Run(3.0);
        EXPECT_FALSE(machine->isAutoServe) << "nothing behind the start screen";
        scene.manager->OnGameStartEvent();
        scene.Run(3.0);
        EXPECT_FALSE(machine->isAutoServe) << "a restored table is not served for free";
        EXPECT_EQ(SleeperScene::Notes(*table), 0) << wakeUpWhenBought;
        // Without WakeUpWhenBought the table does nothing by itself: the customer keeps its
        // starting state and no spot appears. With it, the customer is put to sleep and the spot
        // comes without the fifteen seconds' wait.
        if (!wakeUpWhenBought) {
            EXPECT_EQ(table->customerState, SleeperCustomerState::Eat) << "left to the scene";
            EXPECT_FALSE(SleeperScene::Spot(*table));
            continue;
        }
        EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep);
        EXPECT_EQ(SleeperScene::State(*table), 1);
        SpaceController* spot = SleeperScene::Spot(*table);
        ASSERT_TRUE(spot) << "the wake-up spot is offered at once";
        EXPECT_EQ(spot->rewardType, RewardType::Event);
        EXPECT_EQ(spot->CostTxt->text, "Free");

        walking::WalkTo(scene, spot->GetNode()->Position());
        scene.RunUntil([&] { return table->customerState == SleeperCustomerState::Eat; });
        EXPECT_TRUE(machine->isAutoServe) << "its rewarded ad wakes it";
        scene.Run(3.0);
        EXPECT_EQ(SleeperScene::Notes(*table), 2);
    }
}

TEST(SleeperTable, ListedPizzasOnTheTableTopAreEatenFirstAndTheMachineSendsTheRest) {
    struct Case {
        bool onTop;  // the listed pizzas lie on the table top (children of PizzaHolder)
        int listed;
        int remain;
        int eatenFromList;
        int remainAfter;
        bool machineAsked;
    };
    // In the first case two of five come from the list and the machine sends three. In the second
    // the list covers both pizzas wanted, two stay listed and no machine is asked. In the third
    // the listed pizzas lie outside PizzaHolder, so none counts and the machine sends all five.
    for (const Case& c : std::initializer_list<Case>{{true, 2, 5, 2, 3, true},
                                                     {true, 4, 2, 2, 0, false},
                                                     {false, 2, 5, 0, 5, true}}) {
        SleeperScene scene;
        PizzaMaker* machine = scene.Machine({4.0f, 0.0f, 5.0f});
        SleeperTable* table = scene.Table(c.remain, false);
        engine::Node* lyingOn = c.onTop ? table->PizzaHolder.Get() : table->GetNode();
        // Handles turn empty when a pizza is destroyed, which is how the eaten ones are counted
        // afterwards.
        std::vector<engine::Handle<engine::Node>> listed;
        for (int i = 0; i < c.listed; ++i) {
            engine::Node* pizza = scene.world.Instantiate(*scene.prefabs->Pizza, lyingOn);
            table->AddPizza(pizza);
            listed.emplace_back(pizza);
        }
        scene.world.Step(Frame);
        table->WakeUpAndEat();
        // The flag drops again when the service ends, so it is sampled right after the call and in
        // every frame; read at the end alone, it would look as if no machine had been asked.
        bool asked = machine->isAutoServe;
        for (int frame = 0; frame < 60 * 4; ++frame) {
            scene.world.Step(Frame);
            asked = asked || machine->isAutoServe;
        }
        int eaten = 0;
        for (const auto& pizza : listed) eaten += pizza.Get() ? 0 : 1;
        EXPECT_EQ(eaten, c.eatenFromList) << c.listed << " " << c.remain;
        // Eaten pizzas leave the table's list as well as the world, and the ones not needed stay
        // in it.
        EXPECT_EQ(static_cast<int>(table->pizzas.size()), c.listed - c.eatenFromList);
        EXPECT_EQ(asked, c.machineAsked) << c.listed << " " << c.remain;
        // Listed pizzas lower remainPizza and machine pizzas do not: from 5 with two listed it
        // goes to 3 and stays there.
        EXPECT_EQ(table->remainPizza, c.remainAfter) << "kept lowered for later meals";
        EXPECT_EQ(SleeperScene::Notes(*table), c.remain) << "every pizza of the meal pays";
        EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep);
    }
}

TEST(SleeperTable, TheNearestMachineAtWakingServesTheFirstFoundOnATie) {
    struct Case {
        glm::vec3 first;
        glm::vec3 second;
        int serving;  // 0 the first machine made, 1 the second
    };
    // The table stands at (0, 0, 5). The distances are 4 and 3, then 3 and 3, then about 3.6 and
    // 3; measured on the floor alone, the first machine of the last case would be 2 m away and
    // would win.
    for (const Case& c : std::initializer_list<Case>{{{4, 0, 5}, {-3, 0, 5}, 1},
                                                     {{3, 0, 5}, {-3, 0, 5}, 0},
                                                     {{2, 3, 5}, {3, 0, 5}, 1}}) {  // height counts
        SleeperScene scene;
        PizzaMaker* machines[] = {scene.Machine(c.first), scene.Machine(c.second)};
        SleeperTable* table = scene.Table(1, false);
        scene.world.Step(Frame);
        table->WakeUpAndEat();
        // The machine is chosen and flagged inside WakeUpAndEat, so no step is needed before
        // looking.
        EXPECT_TRUE(machines[c.serving]->isAutoServe) << c.serving;
        EXPECT_FALSE(machines[1 - c.serving]->isAutoServe) << c.serving;
    }
}

TEST(SleeperTable, TheMachineSendsItsLinedPizzasFirstBakesTheRestAndMakesNothingElseMeanwhile) {
    SleeperScene scene;
    PizzaMaker* machine = scene.Machine({4.0f, 0.0f, 5.0f});
    machine->PizzaMakingSpeed = 0.0f;  // a pizza a second
    // At a pizza a second, 2.5 s give two pizzas, one on each line.
    scene.Run(2.5);  // a pizza on each line
    const auto lined = [&] { return machine->PizzaPosition1->ChildCount() + machine->PizzaPosition2->ChildCount(); };
    ASSERT_EQ(lined(), 2);
    SleeperTable* table = scene.Table(3, false);
    scene.world.Step(Frame);
    table->WakeUpAndEat();
    EXPECT_EQ(lined(), 1) << "the first pizza leaves a line at once";
    engine::Node* eatingPoint = table->animator->GetNode()->Child(0);
    EXPECT_EQ(eatingPoint->ChildCount(), 1);
    const double served = scene.RunUntil([&] { return !machine->isAutoServe; }, 5.0);
    // The same sum as for a freshly baked meal: lined pizzas leave at the same pace of 0.2 s, and
    // the 1.5 s at the end still follow.
    EXPECT_NEAR(served, 0.2 * 3 + 1.5, 3 * Frame);
    EXPECT_EQ(lined(), 0) << "both lined pizzas went, a third was baked, and two production steps made nothing";
    EXPECT_EQ(SleeperScene::Notes(*table), 3);
    // The last pizza is still to be removed when the service ends, so one more frame is needed
    // before the eating point is empty.
    scene.world.Step(Frame);
    EXPECT_EQ(eatingPoint->ChildCount(), 0) << "the meal is eaten";
}

TEST(SleeperTable, WithNoMachineAWokenCustomerStaysAwakeAndNothingFollows) {
    SleeperScene scene;
    SleeperTable* table = scene.Table(3, false);
    scene.world.Step(Frame);
    // Called directly to put the customer to sleep without a meal, so that the waking after it has
    // something to change.
    table->AfterEatPizza();
    EXPECT_EQ(SleeperScene::State(*table), 1);
    table->WakeUpAndEat();
    EXPECT_EQ(SleeperScene::State(*table), 0);
    // Longer than a meal and than the fifteen seconds before a spot, so anything that was going to
    // follow would have happened.
    scene.Run(20.0);
    EXPECT_EQ(table->customerState, SleeperCustomerState::Eat);
    EXPECT_EQ(SleeperScene::Notes(*table), 0);
    // The spot from the sleep before: still there, unused.
    EXPECT_TRUE(SleeperScene::Spot(*table));
}

TEST(SleeperTable, TheTableSlipTemplateWakesWhenBoughtPaysItsMealAndOffersTheFreeSpotOfTheSpaceTemplate) {
    const asset_templates::Library library({"pizza", "money", "spwen_vfx", "space", "table_slip"});
    SleeperScene scene;
    // These replace the hand-built templates set by the scene, and they have to be in place before
    // the table is made.
    scene.prefabs->Pizza = library.Find("Pizza");
    scene.prefabs->Money = library.Find("Money");
    scene.prefabs->Space = library.Find("Space");
    // The machine comes first because a table bought during play looks for one as soon as its
    // customer starts to eat.
    scene.Machine(TableAt + glm::vec3(4.0f, 0.0f, 0.0f));
    engine::Node* node = scene.world.Instantiate(*library.Find("TableSlip"), TableAt, glm::quat(1, 0, 0, 0));
    scene.Run(3.0);
    const auto* table = node->GetComponent<SleeperTable>();
    ASSERT_TRUE(table && table->moneyController && table->animator);
    // The size of the meal comes from the template, so the notes are compared with its own
    // remainPizza and not with a fixed number.
    EXPECT_EQ(SleeperScene::Notes(*table), table->remainPizza);
    EXPECT_EQ(table->customerState, SleeperCustomerState::Sleep);
    // The customer was already asleep at the last check, so fifteen more seconds bring the spot
    // and give it time to set up its label and icon.
    scene.Run(15.0);
    const SpaceController* spot = SleeperScene::Spot(*table);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->CostTxt->text, "Free");
    EXPECT_TRUE(spot->RewardImg->ActiveSelf());
}

}  // namespace
