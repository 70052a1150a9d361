#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

class Dialog;

/// Which kind of office: the waiters' office or the player's own.
enum class Office_For : std::int32_t { Waiter = 0, Owner = 1 };

/// An office, a room with a trigger zone. The waiters' office shows the waiter dialog while
/// the player stands in it and, from the start of play, hires waiters under `WaiterSpawner`
/// up to 2 x the dialog's CountLevel, 3 s apart. The player's office shows the player
/// dialog and hires nobody. An office unlocked during play misses the start of play and
/// hires only from the next start.
class OfficeManager final : public engine::Component {
public:
    Office_For office_For = Office_For::Waiter;
    /// Hired waiters are made as its children; nothing else is placed under it.
    engine::Handle<engine::Node> WaiterSpawner;
    /// The player is inside the office's zone.
    bool isTriggered = false;

    /// The start of play: hires up to the target and follows every later refresh of the
    /// waiter dialog.
    void OnStart();
    /// Waiters' office: brings the number of waiters up to 2 x CountLevel. Never beyond:
    /// while a hiring run is under way, it takes in the new target instead of a second run
    /// counting the same missing waiters.
    void ManageWaiterCount();
    /// Waiters' office: hires one waiter, made from the WaiterPrefab template at the spawn
    /// node's origin.
    void AddWaiter();

    /// Scene fields: "office_For" ("Waiter" or "Owner"), "WaiterSpwner".
    static void DescribeFields(engine::FieldTable<OfficeManager>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    engine::Task AddWaiters();
    int WaiterCount() const;
    int TargetWaiters() const;
    /// The dialog this office shows: the player dialog for Owner, the waiter dialog else.
    Dialog* OfficeDialog() const;

    bool hiring_ = false;
};

engine::EnumNames<Office_For> FieldEnumNames(Office_For);
