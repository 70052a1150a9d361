/*
 * Reads, raises and shows the three waiter upgrade levels. The paid and the free button of a row
 * lead to the same handler, which stores the level plus one and then calls SetPanel to show the
 * rows again from storage. WaiterDialog has no field for a level: the stored value is what the
 * prices, the handlers and the rows share.
 */
#include "game/ui/WaiterDialog.h"

#include <string>

#include "game/ui/UpgradePrice.h"

namespace {

// Waiter prices show every digit, unlike the player's abbreviated ones.
std::string FullPrice(int price) { return "$" + std::to_string(price); }

}  // namespace

// Each getter and its setter must name the same Upgrade value; otherwise a click would raise one
// level while the row went on showing another.
int WaiterDialog::SpeedLevel() const { return StoredLevel(Upgrade::WaiterSpeed); }

void WaiterDialog::SetSpeedLevel(int level) { StoreLevel(Upgrade::WaiterSpeed, level); }

int WaiterDialog::CapacityLevel() const { return StoredLevel(Upgrade::WaiterCapacity); }

void WaiterDialog::SetCapacityLevel(int level) { StoreLevel(Upgrade::WaiterCapacity, level); }

int WaiterDialog::CountLevel() const { return StoredLevel(Upgrade::WaiterCount); }

void WaiterDialog::SetCountLevel(int level) { StoreLevel(Upgrade::WaiterCount, level); }

void WaiterDialog::OnFirstActive() {
    // Replaces the base dialog's wiring: this dialog closes with its own closeBTN.
    ShowPanel.Add(*this, [this] { OnShowPanel(); });
    WireClose(closeBTN);
    // The price is a lambda, so it follows the level stored when it is called, not the one at
    // wiring: 4000 at speed level 1, 10000 at level 2.
    WirePaid(Speed, [this] { return SpeedUpgradePrice(SpeedLevel()); }, [this] { OnClickSpeedBTN(); });
    WirePaid(Capacity, [this] { return OtherUpgradePrice(CapacityLevel()); }, [this] { OnClickCapacityBTN(); });
    WirePaid(Counter, [this] { return OtherUpgradePrice(CountLevel()); }, [this] { OnClickCounterBTN(); });
    WireFree(FSpeed, [this] { OnClickSpeedBTN(); });
    WireFree(FCapacity, [this] { OnClickCapacityBTN(); });
    // Counted in real time, so the game's time scale does not stretch it; an invoke of this
    // dialog, so it lands even if the dialog was hidden meanwhile but never after it is gone.
    WireFree(FCount, [this] { Invoke([this] { OnClickCounterBTN(); }, FreeCountDelay, engine::TimeKind::Real); });
}

void WaiterDialog::OnClickSpeedBTN() {
    // Adds the step without looking at money, since the free button ends here too; the price is
    // handed to WirePaid instead. Storing must come before SetPanel, which reads the level back.
    SetSpeedLevel(SpeedLevel() + 1);
    SetPanel();
}

void WaiterDialog::OnClickCapacityBTN() {
    SetCapacityLevel(CapacityLevel() + 1);
    SetPanel();
}

void WaiterDialog::OnClickCounterBTN() {
    SetCountLevel(CountLevel() + 1);
    SetPanel();
}

void WaiterDialog::SetPanel() {
    const int speed = SpeedLevel();
    const int capacity = CapacityLevel();
    const int count = CountLevel();
    // Uses the price functions wired in OnFirstActive, so change both places together or the
    // figures will differ. Capacity level 3 gives 3 x 3 x 2000 + 1000, shown as "$19000".
    ShowRows({{Speed.Get(), SpeedProgress.Get(), speed, SpeedUpgradePrice(speed)},
              {Capacity.Get(), CapacityProgress.Get(), capacity, OtherUpgradePrice(capacity)},
              {Counter.Get(), CounterProgress.Get(), count, OtherUpgradePrice(count)}},
             {FCount.Get(), FCapacity.Get(), FSpeed.Get()}, FullPrice);
}

void WaiterDialog::DescribeFields(engine::FieldTable<WaiterDialog>& fields) {
    fields.Inherit<Dialog>()
        .Add("Speed", &WaiterDialog::Speed)
        .Add("Capacity", &WaiterDialog::Capacity)
        .Add("Counter", &WaiterDialog::Counter)
        .Add("FSpeed", &WaiterDialog::FSpeed)
        .Add("FCapacity", &WaiterDialog::FCapacity)
        .Add("FCount", &WaiterDialog::FCount)
        .Add("SpeedProgress", &WaiterDialog::SpeedProgress)
        .Add("CapacityProgress", &WaiterDialog::CapacityProgress)
        .Add("CounterProgress", &WaiterDialog::CounterProgress)
        .Add("closeBTN", &WaiterDialog::closeBTN)
        .Method("SetPanel", &WaiterDialog::SetPanel)
        .Method("OnClickSpeedBTN", &WaiterDialog::OnClickSpeedBTN)
        .Method("OnClickCapacityBTN", &WaiterDialog::OnClickCapacityBTN)
        .Method("OnClickCounterBTN", &WaiterDialog::OnClickCounterBTN);
}
