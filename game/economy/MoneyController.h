#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {
class PreferenceStore;
}
class PlayLedger;

/// A pile of money notes on the floor: payers hand it notes, which jump into the next slot
/// of its grid; the player walking onto it collects them one per frame, 5 money units each.
/// The count survives restarts under the pile's position key, and follows every note that
/// leaves in the frame its money is counted, so a crash mid-collection pays nothing twice.
/// The pile's first child is the note node; its children are the notes, oldest first.
class MoneyController final : public engine::Component {
public:
    /// Notes per grid row (along Z) and rows per layer (along X); at least 1 each. The
    /// scene calls the first "Raw".
    int Row = 4;
    int Column = 2;
    /// Gap added to the note size between neighbours, per axis, metres.
    glm::vec3 Spacing{0.02f};
    /// The player's node, where collected notes fly to (found at first activation).
    engine::Handle<engine::Node> playerTransform;
    /// The size of one note, metres: the rendered bounding box of the Money template at
    /// first activation, of MoneyPrefab when filled at design time.
    glm::vec3 PrefabScale{0.3f, 0.05f, 0.15f};
    /// The note node: the pile node's first child.
    engine::Handle<engine::Node> PrefabParent;
    /// The note the pile builds itself (restoring its count, design-time filling); the
    /// templates holder's Money stands in when it is not set.
    engine::TemplateRef MoneyPrefab;
    /// The player is standing in the pile's zone.
    bool isTriggered = false;
    /// Where the pile stood in earlier versions of its level (world positions). A count
    /// stored at one of those places, and none at the pile's own, moves to the pile's key
    /// when the pile starts: a designer may move a table without players losing its money.
    std::vector<glm::vec3> formerPositions;

    /// Takes one note onto the pile (the caller made it and forgets it): it joins the note
    /// node keeping its world position, jumps into the next slot and the count is stored.
    /// While the player stands on the pile the note waits where it is and joins the pile
    /// as soon as the player steps off.
    void MoneyArrived(engine::Node* money);
    /// The local position of note number `index` (from 0) in the note node's space.
    glm::vec3 SlotPosition(int index) const;
    /// The pile's position key, e.g. "(2.50, 0.00, -14.00)", from where it stands at rest
    /// (RestingPosition): the same while the item it belongs to grows out of the floor.
    std::string PositionKey() const;
    /// Design time: measures MoneyPrefab and adds one note per 5 units of `Money`, rounded
    /// up (12 gives 3), after the notes already there; nothing is stored.
    void AddMoneyInEditor(int Money);
    /// Design time: removes every note at once.
    void CleanParent();

    /// Scene fields: "Raw", "Column", "Spacing", "MoneyPrefab", "formerPositions".
    static void DescribeFields(engine::FieldTable<MoneyController>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    int NoteCount() const;
    /// PositionKey, read in place: valid until the pile is asked for its key again.
    const std::string& KeyText() const;
    /// Stores the note count under the pile's key, unless a purchasable spot's unlock is
    /// kept there (logged once): a count must never replace an unlock.
    void StoreCount();
    /// Notes an earlier version stored while the pile's item was still growing, under a
    /// key on the way from the spot the item grew from to the pile's resting place: they
    /// join this pile (logged) and the stray keys are emptied, the spot's unlock kept.
    int RecoverStrayNotes();
    /// Moves a count kept at one of formerPositions to the pile's own key (see there).
    void AdoptFormerCount();
    /// Sets PrefabScale to the rendered size of an instance of `note`; keeps it when the
    /// note draws nothing.
    void MeasureNote(const engine::Template& note);
    const engine::Template* NoteTemplate() const;
    /// There is a note node and a note template (the lack of a template is logged).
    bool CanBuildNotes() const;
    /// Adds one note of the note template at the next slot, without animation and without
    /// storing.
    void CreateHeap();
    engine::Task AddMoneyToPlayer();
    /// The run's ledger, asked of the world until it has one: a world keeps its systems for
    /// its whole life, and the lookup walks them all.
    PlayLedger* RunLedger();

    /// Notes refused while the player stood on the pile, oldest first.
    std::vector<engine::Handle<engine::Node>> refused_;
    /// The pile's key was found holding an unlock (logged once).
    bool keyClashLogged_ = false;
    // The key as last written, and the resting place it was written for: every note that
    // arrives stores the count, and writing the key is the costly part of that.
    mutable std::string keyText_;
    mutable glm::vec3 keyPlace_{0.0f};
    mutable bool keyKnown_ = false;
    PlayLedger* ledger_ = nullptr;
    /// The world's preference store, found at the first count stored: a world keeps its
    /// systems, and the preference system its store, for its whole life, and finding it
    /// walks the systems with dynamic casts.
    engine::PreferenceStore* store_ = nullptr;
};
