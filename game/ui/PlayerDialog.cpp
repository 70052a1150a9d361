/*
 * Connects the owner's three upgrades to the shared machinery of UpgradeDialog. Each row pairs a
 * stored level with a price function and a step; the step raises the level by one and refreshes
 * the panel. Paid and free buttons run the same step, because the charge or the rewarded ad is
 * dealt with by the base class before the step is called.
 */
#include "game/ui/PlayerDialog.h"

#include <string>

#include "game/core/MoneyText.h"
#include "game/ui/UpgradePrice.h"

namespace {

std::string AbbreviatedPrice(int price) { return "$" + AbbreviatedMoney(price); }

}  // namespace

int PlayerDialog::SpeedLevel() const { return StoredLevel(Upgrade::PlayerSpeed); }

void PlayerDialog::SetSpeedLevel(int level) { StoreLevel(Upgrade::PlayerSpeed, level); }

int PlayerDialog::CapacityLevel() const { return StoredLevel(Upgrade::PlayerCapacity); }

void PlayerDialog::SetCapacityLevel(int level) { StoreLevel(Upgrade::PlayerCapacity, level); }

int PlayerDialog::EatSpeed() const { return StoredLevel(Upgrade::EatSpeed); }

void PlayerDialog::SetEatSpeed(int level) { StoreLevel(Upgrade::EatSpeed, level); }

void PlayerDialog::OnFirstActive() {
    // Replaces the base dialog's wiring: this dialog closes with its own closeBTN.
    ShowPanel.Add(*this, [this] { OnShowPanel(); });
    WireClose(closeBTN);
    // Prices are passed as functions, not numbers, so each press works out the cost from the level
    // stored at that moment. Only speed has its own price function; capacity and eating speed
    // share OtherUpgradePrice.
    WirePaid(Speed, [this] { return SpeedUpgradePrice(SpeedLevel()); }, [this] { OnClickSpeedBTN(); });
    WirePaid(Capacity, [this] { return OtherUpgradePrice(CapacityLevel()); }, [this] { OnClickCapacityBTN(); });
    WirePaid(Price, [this] { return OtherUpgradePrice(EatSpeed()); }, [this] { OnClickPriceBTN(); });
    // The free buttons reuse the paid handlers, which is why those handlers must never touch the
    // money themselves.
    WireFree(FSpeed, [this] { OnClickSpeedBTN(); });
    WireFree(FCapacity, [this] { OnClickCapacityBTN(); });
    WireFree(FPrice, [this] { OnClickPriceBTN(); });
}

// Takes no payment. The new level is stored before SetPanel, since the refresh reads it back for
// the bar and price, and then raises OnUpdateVars for listeners that re-read it.
void PlayerDialog::OnClickSpeedBTN() {
    SetSpeedLevel(SpeedLevel() + 1);
    SetPanel();
}

void PlayerDialog::OnClickCapacityBTN() {
    SetCapacityLevel(CapacityLevel() + 1);
    SetPanel();
}

void PlayerDialog::OnClickPriceBTN() {
    SetEatSpeed(EatSpeed() + 1);
    SetPanel();
}

// Each level is read once, so a row's bar and price agree. A speed level of 2, for example, gives
// a bar target of 0.4 and the price SpeedUpgradePrice(2), which is the cost of the step to level
// 3.
void PlayerDialog::SetPanel() {
    const int speed = SpeedLevel();
    const int capacity = CapacityLevel();
    const int eat = EatSpeed();
    ShowRows({{Speed.Get(), SpeedProgress.Get(), speed, SpeedUpgradePrice(speed)},
              {Capacity.Get(), CapacityProgress.Get(), capacity, OtherUpgradePrice(capacity)},
              {Price.Get(), PriceProgress.Get(), eat, OtherUpgradePrice(eat)}},
             {FPrice.Get(), FCapacity.Get(), FSpeed.Get()}, AbbreviatedPrice);
}

void PlayerDialog::DescribeFields(engine::FieldTable<PlayerDialog>& fields) {
    fields.Inherit<Dialog>()
        .Add("Speed", &PlayerDialog::Speed)
        .Add("Capacity", &PlayerDialog::Capacity)
        .Add("Price", &PlayerDialog::Price)
        .Add("FSpeed", &PlayerDialog::FSpeed)
        .Add("FCapacity", &PlayerDialog::FCapacity)
        .Add("FPrice", &PlayerDialog::FPrice)
        .Add("SpeedProgress", &PlayerDialog::SpeedProgress)
        .Add("CapacityProgress", &PlayerDialog::CapacityProgress)
        .Add("PriceProgress", &PlayerDialog::PriceProgress)
        .Add("closeBTN", &PlayerDialog::closeBTN)
        .Method("SetPanel", &PlayerDialog::SetPanel)
        .Method("OnClickSpeedBTN", &PlayerDialog::OnClickSpeedBTN)
        .Method("OnClickCapacityBTN", &PlayerDialog::OnClickCapacityBTN)
        .Method("OnClickPriceBTN", &PlayerDialog::OnClickPriceBTN);
}
