/*
 * Checks a pile of money notes from payment to collection, and the position-based text key under
 * which its count is stored. The pile tests pay notes in or place them beforehand, step the world,
 * move the player onto the pile and compare three things that must agree: the notes on the pile,
 * the stored count and the player's total. Several prepare the preference store before the scene's
 * first step, because the pile reads it when it starts. The key tests at the end cover formatting,
 * reading back, growing parents and the system locale.
 */
#include <algorithm>
#include <locale>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "../kitchen/RestaurantScene.h"
#include "engine/core/Log.h"
#include "engine/core/Rotation.h"
#include "engine/scene/World.h"
#include "game/economy/MoneyController.h"
#include "game/economy/PositionKey.h"

namespace {

using restaurant_test::Aisle;
using restaurant_test::FreshRestaurant;
using restaurant_test::NoteSize;
using restaurant_test::Restaurant;

constexpr glm::vec3 PileAt{-5.0f, 0.0f, 5.0f};
// Two units from the pile along both x and z, so a note left waiting here cannot be mistaken for
// one lying in a slot.
constexpr glm::vec3 PaidAt{-3.0f, 0.0f, 7.0f};

int Notes(const MoneyController& pile) { return pile.PrefabParent->ChildCount(); }

/// A payer's note, made beside the pile and handed to it.
engine::Node* Pay(Restaurant& scene, MoneyController& pile) {
    engine::Node* note = scene.world.Instantiate(*scene.prefabs->Money, PaidAt, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    pile.MoneyArrived(note);
    return note;
}

// Counts every Play entry; a test clears the log after paying so that the sounds left are those of
// the collection.
int Earnings(Restaurant& scene) {
    return static_cast<int>(std::count_if(scene.Audio().Entries().begin(), scene.Audio().Entries().end(), [](const auto& entry) {
        return entry.action == engine::RecordingAudioSystem::Entry::Action::Play;
    }));
}

TEST(MoneyController, LaysNotesInRowsOfRawAlongMinusZRowsOfColumnAlongMinusXThenALayerUp) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    MoneyController* pile = scene.AddPile(PileAt);  // Row 3, Column 2, Spacing (0.02, 0.01, 0.03)
    scene.Step();
    EXPECT_EQ(pile->PrefabScale, NoteSize) << "measured from the Money template's drawn box";
    for (int i = 0; i < 7; ++i) Pay(scene, *pile);
    scene.Run(0.3);
    // The step from slot to slot is the note's size plus the spacing on that axis.
    const float dx = NoteSize.x + 0.02f, dy = NoteSize.y + 0.01f, dz = NoteSize.z + 0.03f;
    struct Case { int note; glm::vec3 at; };
    // With 3 to a row and 2 rows to a layer, note n lies n % 3 steps along -Z, (n / 3) % 2 steps
    // along -X and n / 6 layers up. Note 5 gives 2, 1 and 0; note 6 starts the next layer.
    for (auto [note, at] : std::initializer_list<Case>{{0, {0, 0, 0}},
                                                        {1, {0, 0, -dz}},
                                                        {2, {0, 0, -2 * dz}},
                                                        {3, {-dx, 0, 0}},
                                                        {4, {-dx, 0, -dz}},
                                                        {5, {-dx, 0, -2 * dz}},
                                                        {6, {0, dy, 0}}}) {
        EXPECT_NEAR(glm::distance(pile->PrefabParent->Child(note)->LocalPosition(), at), 0.0f, 1e-5f) << "note " << note;
    }
    EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), 7);
}

TEST(MoneyController, APileStandingWhereASpotsUnlockIsKeptPaysButNeverStoresOverTheUnlock) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    // An unlock and a pile at the same position share one key, so a count written there would wipe
    // out the unlock.
    fresh.store->SetString(PositionKey(PileAt), "Enble");
    MoneyController* pile = scene.AddPile(PileAt);
    std::vector<std::string> errors;
    // Installed before the first step to catch errors from the start too. It captures `errors` by
    // reference and so has to be removed before that vector goes away.
    const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    scene.Step();
    for (int i = 0; i < 3; ++i) Pay(scene, *pile);
    scene.Run(0.3);
    engine::Log::RemoveListener(listener);
    EXPECT_EQ(Notes(*pile), 3);
    EXPECT_EQ(fresh.store->GetString(PositionKey(PileAt), ""), "Enble");
    // Three payments but one message: the pile reports the clash once, not for each note.
    ASSERT_EQ(errors.size(), 1u) << "said once";
    EXPECT_NE(errors.front().find(PositionKey(PileAt)), std::string::npos) << errors.front();
}

TEST(MoneyController, ACollectionRoundsTheTotalUpToFiveWithItsFirstNoteAndAddsFivePerNoteOnePerFrame) {
    struct Case { int total; int notes; std::vector<int> totals; };
    // The first note lifts the total to the next multiple of five above it: 12 becomes 15, not 17,
    // while 10 gains a full five. From there each note adds 5.
    for (const auto& [total, notes, totals] :
         std::initializer_list<Case>{{12, 4, {15, 20, 25, 30}}, {10, 1, {15}}, {10, 2, {15, 20}}}) {
        FreshRestaurant fresh;
        Restaurant& scene = fresh.scene;
        MoneyController* pile = scene.AddPile(PileAt);
        scene.Step();
        scene.ui->SetTotalMoney(total);
        for (int i = 0; i < notes; ++i) Pay(scene, *pile);
        scene.Run(0.3);
        scene.Audio().ClearEntries();
        // Taken before the collection as a handle, since the note is destroyed by the end and the
        // handle then reads null.
        const engine::Handle<engine::Node> top = pile->PrefabParent->Child(notes - 1);
        scene.body->SetPosition(PileAt);
        std::vector<int> seen;
        for (int frame = 0; frame < 30; ++frame) {
            scene.Step();
            // Records a total only in the frame where it changes. Two notes counted in one frame
            // would leave a gap in the list, so the comparison also proves the pace.
            if (scene.TotalMoney() == (seen.empty() ? total : seen.back())) continue;
            seen.push_back(scene.TotalMoney());
            if (seen.size() == 1) {
                EXPECT_EQ(top->Parent(), scene.body) << "the top note flies to the player first";
            }
        }
        EXPECT_EQ(seen, totals) << "from " << total;
        EXPECT_EQ(Notes(*pile), 0);
        EXPECT_FALSE(top.Get()) << "flown notes are gone after the collection";
        EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), 0);
        EXPECT_EQ(Earnings(scene), notes);
    }
}

TEST(MoneyController, StartsFromTheStoredCountKeepingPlacedNotesUnlessItIsZero) {
    struct Case { std::optional<int> stored; int placed; int notes; };
    // A stored count adds to the placed notes, 3 + 4 = 7, but a stored 0 means the pile was
    // emptied and removes them. No stored value at all leaves the placed notes as they are.
    for (auto [stored, placed, notes] :
         std::initializer_list<Case>{{std::nullopt, 4, 4}, {0, 4, 0}, {3, 4, 7}, {3, 0, 3}}) {
        auto store = engine::PreferenceStore::OpenInMemory();
        // The key is left out when the case has no value, because a missing key and a stored 0
        // lead to different results.
        if (stored) store->SetInt(PositionKey(PileAt), *stored);
        Restaurant scene(*store);
        MoneyController* pile = scene.AddPile(PileAt, nullptr, placed);
        scene.Step();
        ASSERT_EQ(Notes(*pile), notes) << "stored " << stored.value_or(-1) << ", placed " << placed;
        // Notes rebuilt from the count follow the placed ones and lie in their slots after one
        // step, without a flight.
        for (int n = placed; n < notes; ++n) {
            EXPECT_EQ(pile->PrefabParent->Child(n)->LocalPosition(), pile->SlotPosition(n)) << "built note " << n;
        }
    }
}

TEST(MoneyController, APileMovedInItsLevelTakesTheCountStoredWhereItStoodBefore) {
    constexpr glm::vec3 FormerAt{-0.95f, 0.0f, 1.9f};
    struct Case {
        const char* what;
        std::optional<int> own;
        std::optional<int> former;
        bool formerIsAnUnlock;
        int notes;
        bool formerKept;
    };
    // A count moves from the former key to the pile's own key and the former one is deleted. That
    // happens just when the pile has no count of its own and the former value is a count;
    // otherwise the former key stays untouched.
    for (const Case& c : std::initializer_list<Case>{{"only the old place holds a count", std::nullopt, 6, false, 6, false},
                                                     {"the pile's own count wins", 2, 6, false, 2, true},
                                                     {"an unlock kept there is no count", std::nullopt, std::nullopt, true, 0, true},
                                                     {"nothing stored anywhere", std::nullopt, std::nullopt, false, 0, false}}) {
        auto store = engine::PreferenceStore::OpenInMemory();
        const std::string formerKey = PositionKey(FormerAt);
        if (c.own) store->SetInt(PositionKey(PileAt), *c.own);
        if (c.former) store->SetInt(formerKey, *c.former);
        if (c.formerIsAnUnlock) store->SetString(formerKey, "Enble");
        Restaurant scene(*store);
        MoneyController* pile = scene.AddPile(PileAt, nullptr, 0);
        // Has to be set before the first step, in which the pile looks for its count.
        pile->formerPositions = {FormerAt};
        scene.Step();
        EXPECT_EQ(Notes(*pile), c.notes) << c.what;
        // In the last case the former key was never written, so "not kept" there means that it was
        // not created either.
        EXPECT_EQ(store->HasKey(formerKey), c.formerKept) << c.what;
        if (c.notes > 0) {
            EXPECT_EQ(store->GetInt(PositionKey(PileAt), -1), c.notes) << c.what;
        }
        if (c.formerIsAnUnlock) {
            EXPECT_EQ(store->GetString(formerKey, ""), "Enble") << c.what;
        }
    }
}

TEST(MoneyController, APileCollectedByWalkingOntoItStaysEmptyAfterARestartAndTheMoneyStays) {
    auto store = engine::PreferenceStore::OpenInMemory();
    {
        Restaurant scene(*store);
        MoneyController* pile = scene.AddPile(PileAt, nullptr, 2);
        scene.Start();
        scene.Step();
        // Drag up and to the left: the character walks towards -X, +Z.
        scene.world.GetPointer().Press({540.0f, 960.0f});
        scene.Step();
        scene.world.GetPointer().Move({440.0f, 1060.0f});
        // The pointer stays pressed, so the character keeps walking; the limit of 300 frames ends
        // a walk that misses the pile.
        for (int frame = 0; frame < 300 && !pile->isTriggered; ++frame) scene.Step();
        scene.world.GetPointer().Release({440.0f, 1060.0f});
        ASSERT_TRUE(pile->isTriggered) << "walked onto the pile";
        scene.Run(0.5);
        EXPECT_EQ(Notes(*pile), 0);
        EXPECT_EQ(scene.TotalMoney(), 10);
        scene.PlayerTo(Aisle);
    }
    Restaurant again(*store);
    MoneyController* pile = again.AddPile(PileAt, nullptr, 2);
    again.Step();
    // Two notes are placed again as in a new level, but the stored 0 takes precedence and removes
    // them. Otherwise the same money could be collected after every restart.
    EXPECT_EQ(Notes(*pile), 0) << "the placed notes were collected before";
    EXPECT_EQ(again.TotalMoney(), 10);
}

TEST(MoneyController, ANoteRefusedWhileThePlayerStandsOnThePileJoinsItWhenThePlayerStepsOff) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    MoneyController* pile = scene.AddPile(PileAt, nullptr, 1);
    scene.Step();
    scene.PlayerTo(PileAt);
    scene.Run(0.5);
    // The placed note is collected first, so the pile is empty and the player still stands on it
    // when the next payment arrives.
    ASSERT_EQ(scene.TotalMoney(), 5);
    const engine::Handle<engine::Node> note = Pay(scene, *pile);
    scene.Run(0.5);
    EXPECT_EQ(note->Parent(), nullptr) << "refused: it waits where it was paid";
    EXPECT_EQ(note->Position(), PaidAt);
    EXPECT_EQ(Notes(*pile), 0);
    EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), 0);
    EXPECT_EQ(scene.TotalMoney(), 5);

    scene.PlayerTo(Aisle);
    scene.Run(0.3);
    EXPECT_EQ(note->Parent(), pile->PrefabParent.Get());
    // Slot 0, because the pile was empty when it took the waiting note in.
    EXPECT_EQ(note->LocalPosition(), pile->SlotPosition(0));
    EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), 1);
    scene.PlayerTo(PileAt);
    scene.Run(0.5);
    EXPECT_EQ(scene.TotalMoney(), 10) << "the payment was not lost";
}

TEST(MoneyController, TheStoredCountFollowsEveryNoteInTheFrameItsMoneyIsCounted) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    MoneyController* pile = scene.AddPile(PileAt, nullptr, 6);
    scene.Step();
    // A total of 3 becomes 5 with the first note, so from then on it equals 5 times the notes
    // taken: 5 with five left, 30 with none.
    scene.ui->SetTotalMoney(3);
    scene.body->SetPosition(PileAt);
    int checkedFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        scene.Step();
        const int left = Notes(*pile);
        // Frames before the first note leaves are skipped, as the total is still 3 there and the
        // formula does not hold yet.
        if (left == 6) continue;
        // What a restart after this frame would find: the notes left, and their money not yet counted.
        EXPECT_EQ(fresh.store->GetInt(pile->PositionKey(), -1), left) << "frame " << frame;
        EXPECT_EQ(scene.TotalMoney(), 5 * (6 - left)) << "frame " << frame;
        ++checkedFrames;
    }
    EXPECT_EQ(Notes(*pile), 0);
    // Six notes leaving one per frame give at least six checked frames. The count also makes sure
    // the checks above were not all skipped.
    EXPECT_GE(checkedFrames, 6);
}

// Each pile keeps the store of its own world: two runs at once, each on its own store.
TEST(MoneyController, PilesOfTwoWorldsAtOnceStoreTheirCountsEachInItsOwnWorldsStore) {
    // Both piles stand at the same position and so use the same key; the stores alone keep them
    // apart.
    FreshRestaurant first, second;
    MoneyController* firstPile = first.scene.AddPile(PileAt);
    MoneyController* secondPile = second.scene.AddPile(PileAt);
    first.scene.Step();
    second.scene.Step();
    Pay(first.scene, *firstPile);
    for (int i = 0; i < 2; ++i) Pay(second.scene, *secondPile);
    // Payments alternate between the worlds so that a store shared or remembered across them would
    // show. The uneven results, 2 and 4, also reveal swapped stores.
    Pay(first.scene, *firstPile);
    for (int i = 0; i < 2; ++i) Pay(second.scene, *secondPile);
    first.scene.Step();
    second.scene.Step();
    EXPECT_EQ(first.store->GetInt(PositionKey(PileAt), -1), 2);
    EXPECT_EQ(second.store->GetInt(PositionKey(PileAt), -1), 4);
}

// The pile keeps its key between notes; a pile moved in play must store the next note's
// count under the key of where it stands now.
TEST(MoneyController, ANoteArrivingAfterThePileMovedStoresTheCountWhereThePileNowStands) {
    FreshRestaurant fresh;
    Restaurant& scene = fresh.scene;
    MoneyController* pile = scene.AddPile(PileAt, nullptr, 0);
    scene.Step();
    Pay(scene, *pile);
    // The leading :: picks the free function; the pile has a method of the same name.
    const std::string before = ::PositionKey(PileAt);
    EXPECT_EQ(pile->PositionKey(), before);
    EXPECT_EQ(fresh.store->GetInt(before, -1), 1);
    const glm::vec3 moved = PileAt + glm::vec3(2.0f, 0.0f, 0.0f);
    pile->GetNode()->SetPosition(moved);
    // No step is run after the move, so the pile has to notice its new position while it takes the
    // note.
    Pay(scene, *pile);
    EXPECT_EQ(pile->PositionKey(), ::PositionKey(moved));
    // The new key holds the whole pile, both notes, not just the one paid here.
    EXPECT_EQ(fresh.store->GetInt(::PositionKey(moved), -1), 2);
    EXPECT_EQ(fresh.store->GetInt(before, -1), 1) << "the old place's count is left as it was";
}

TEST(MoneyController, DesignTimeFillingPutsOneNotePerFiveUnitsRoundedUpAndCleaningRemovesEveryNote) {
    struct Case { int money; int notes; };
    // The amount is divided by five and rounded up: 12 gives 3 notes, 1 still gives one, and 0
    // gives none.
    for (auto [money, notes] : std::initializer_list<Case>{{12, 3}, {15, 3}, {1, 1}, {0, 0}}) {
        FreshRestaurant fresh;
        Restaurant& scene = fresh.scene;
        MoneyController* pile = scene.AddPile(PileAt, nullptr, 1);
        // Called without any step, so the pile has not started and must measure the note's size
        // itself.
        pile->AddMoneyInEditor(money);
        ASSERT_EQ(pile->PrefabParent->ChildCount(), 1 + notes) << money;
        // Starts at 1 because the placed note already fills slot 0.
        for (int n = 1; n <= notes; ++n) EXPECT_EQ(pile->PrefabParent->Child(n)->LocalPosition(), pile->SlotPosition(n));
        EXPECT_EQ(pile->PrefabScale, NoteSize);
        EXPECT_FALSE(fresh.store->HasKey(pile->PositionKey())) << "nothing is stored at design time";
        pile->CleanParent();
        EXPECT_EQ(pile->PrefabParent->ChildCount(), 0);
    }
}

TEST(PositionKey, WritesTwoDecimalsWithAPointAndNoNegativeZero) {
    struct Case { glm::vec3 position; const char* key; };
    // -0.001 rounds to zero and must lose its sign; otherwise one place could have two keys,
    // "-0.00" and "0.00".
    for (auto [position, key] : std::initializer_list<Case>{{{2.5f, 0.0f, -14.0f}, "(2.50, 0.00, -14.00)"},
                                                            {{-0.001f, 0.0f, -0.0f}, "(0.00, 0.00, 0.00)"},
                                                            {{12.346f, -3.999f, 100.0f}, "(12.35, -4.00, 100.00)"}}) {
        EXPECT_EQ(PositionKey(position), key);
    }
}

TEST(PositionKey, ReadsBackOnlyWhatItWrites) {
    for (const char* key : {"(2.50, 0.00, -14.00)", "(-4.00, 0.00, -6.21)"}) {
        const auto position = PositionOfKey(key);
        ASSERT_TRUE(position) << key;
        EXPECT_EQ(PositionKey(*position), key);
    }
    // Each of these differs from a written key in some way: no coordinates, one decimal, two
    // numbers, a trailing space, a negative zero. Accepting them would let other stored names pass
    // for positions.
    for (const char* other : {"TotalMoney", "(2.5, 0.00, -14.00)", "(2.50, 0.00)", "(2.50, 0.00, -14.00) ", "(-0.00, 0.00, 0.00)"}) {
        EXPECT_FALSE(PositionOfKey(other)) << other;
    }
}

TEST(PositionKey, TheRestingPlaceOfANodeIgnoresAnAncestorThatIsStillGrowing) {
    engine::World world;
    engine::Node* item = world.CreateNode("Item");
    item->SetPosition({-4.0f, 0.0f, -6.2f});
    // The turn makes the check cover the parent's rotation as well, not just a sum of two
    // positions.
    item->SetRotation(engine::EulerToRotation({0.0f, 90.0f, 0.0f}));
    engine::Node* pile = world.CreateNode("MoneyPile", item);
    pile->SetLocalPosition({2.0f, 0.0f, 0.4f});
    const glm::vec3 atRest = pile->Position();
    EXPECT_EQ(RestingPosition(*pile), atRest) << "at rest: the world position itself";
    // At scale 0 the pile's world position falls onto the item itself, so the resting place cannot
    // be had by dividing the scale out. 1.014 stands for a growth that overshoots full size.
    for (const float scale : {0.0f, 0.004f, 0.5f, 1.014f}) {
        item->SetLocalScale(glm::vec3(scale));
        // Compares keys rather than vectors: what counts is the same text at two decimals, not
        // equality in the last bits.
        EXPECT_EQ(PositionKey(RestingPosition(*pile)), PositionKey(atRest)) << scale;
    }
}

TEST(PositionKey, KeepsThePointUnderALocaleThatWritesDecimalCommas) {
    // newlocale and uselocale rather than setlocale, which leaks inside the C library.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        const locale_t comma = newlocale(LC_NUMERIC_MASK, name, nullptr);
        // A null result means this machine lacks that locale, so the next name is tried.
        if (!comma) continue;
        const locale_t previous = uselocale(comma);
        // C formatting follows the thread's locale and C++ streams the global one, so both are
        // switched. The combined locale owns the new facet, and having no name it leaves the C
        // library's own locale alone.
        const std::locale previousGlobal =
            std::locale::global(std::locale(std::locale::classic(), new std::numpunct_byname<char>(name)));
        const std::string key = PositionKey({2.5f, 0.0f, -14.0f});
        // Both are restored before the assertion, so a failure cannot leave later tests with a
        // decimal comma. `uselocale` comes before `freelocale`, as a locale still in use must not
        // be freed.
        std::locale::global(previousGlobal);
        uselocale(previous);
        freelocale(comma);
        EXPECT_EQ(key, "(2.50, 0.00, -14.00)") << "under " << name;
        // One locale with a comma is enough; the skip below is reached when none of the names
        // exists.
        return;
    }
    GTEST_SKIP() << "this machine has no locale with a decimal comma";
}

}  // namespace
