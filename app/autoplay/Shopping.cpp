/*
 * Chooses the one thing to save up for by scanning the view's spots and then its offices, keeping
 * the cheapest candidate of each kind. Office rows are read live from the UI manager's dialogs
 * through RowsOf, so a row's button, price and name stay together. Two candidates run side by
 * side: one for spots and the first steps that compete with them, one for upgrades of every kind,
 * used only when the former stays empty. Nothing is kept between calls.
 */
#include "Shopping.h"

#include "RestaurantView.h"
#include "game/economy/SpaceController.h"
#include "game/staff/OfficeManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePrice.h"
#include "game/ui/WaiterDialog.h"

namespace {

// Indexes into the array RowsOf fills, so they must follow its order: capacity is second for the
// chef, the count third for the waiters.
constexpr int CapacityRow = 1;
constexpr int ThirdRow = 2;

std::string RewardName(RewardType type) {
    for (const auto& [name, value] : FieldEnumNames(RewardType{})) {
        if (value == type) return name;
    }
    return "item";
}

// Strictly less, so on a tie the earlier find stays: a spot at 100 holds against a first step at
// 100 but gives way to one at 90.
bool Cheaper(const std::optional<Purchase>& best, int price) { return !best || price < best->price; }

}  // namespace

std::array<Shopping::Row, 3> Shopping::RowsOf(const OfficeManager& office) {
    // Rows left unfilled keep a null button, which Next takes as nothing to buy.
    std::array<Row, 3> rows;
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui) return rows;
    if (office.office_For == Office_For::Owner) {
        if (const PlayerDialog* dialog = ui->playerDialog.Get()) {
            rows[0] = {dialog->Speed.Get(), SpeedUpgradePrice(dialog->SpeedLevel()), "chef's speed"};
            rows[1] = {dialog->Capacity.Get(), OtherUpgradePrice(dialog->CapacityLevel()), "chef's capacity"};
            rows[2] = {dialog->Price.Get(), OtherUpgradePrice(dialog->EatSpeed()), "eating speed"};
        }
    } else if (const WaiterDialog* dialog = ui->waiterDialog.Get()) {
        rows[0] = {dialog->Speed.Get(), SpeedUpgradePrice(dialog->SpeedLevel()), "waiters' speed"};
        rows[1] = {dialog->Capacity.Get(), OtherUpgradePrice(dialog->CapacityLevel()), "waiters' capacity"};
        rows[2] = {dialog->Counter.Get(), OtherUpgradePrice(dialog->CountLevel()), "waiters' count"};
    }
    return rows;
}

std::optional<Purchase> Shopping::Next(const RestaurantView& view, const Usable& usable) {
    std::optional<Purchase> first;
    bool spotsLeft = false;
    for (const auto& handle : view.Spots()) {
        SpaceController* spot = handle.Get();
        if (!spot || spot->earnType != EarnType::Paid || spot->Cost <= 0) continue;
        // A spot whose zone is off is giving its item already.
        if (!RestaurantView::ZoneOf(*spot->GetNode()) || !usable(*spot->GetNode())) continue;
        // Set only for spots that pass the filters above: one that `usable` refuses does not hold
        // the other upgrades back.
        spotsLeft = true;
        if (!Cheaper(first, spot->Cost)) continue;
        first = Purchase{handle, nullptr, -1, spot->Cost, RewardName(spot->rewardType) + " spot"};
    }
    std::optional<Purchase> upgrade;
    for (const auto& handle : view.Offices()) {
        OfficeManager* office = handle.Get();
        if (!office || !usable(*office->GetNode())) continue;
        const bool waiters = office->office_For == Office_For::Waiter;
        const std::array<Row, 3> rows = RowsOf(*office);
        const UIManager* ui = UIManager::Instance.Get();
        const PlayerDialog* chefDialog = ui ? ui->playerDialog.Get() : nullptr;
        const WaiterDialog* staffDialog = ui ? ui->waiterDialog.Get() : nullptr;
        for (int row = 0; row < 3; ++row) {
            if (!rows[row].button) continue;
            // Level 0 means the step has not been bought yet; after it, the same row competes only
            // as an ordinary upgrade.
            const bool firstStep = (!waiters && row == CapacityRow && chefDialog && chefDialog->CapacityLevel() == 0) ||
                                   (waiters && row == ThirdRow && staffDialog && staffDialog->CountLevel() == 0);
            Purchase purchase{nullptr, handle, row, rows[row].price, rows[row].name};
            if (firstStep && Cheaper(first, purchase.price)) first = purchase;
            if (Cheaper(upgrade, purchase.price)) upgrade = purchase;
        }
    }
    if (first) return first;
    // The rest of the upgrades only once no spot is left to save for.
    if (spotsLeft) return std::nullopt;
    return upgrade;
}
