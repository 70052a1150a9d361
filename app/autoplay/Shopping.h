#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Handle.h"

namespace engine {
class Button;
class Node;
}
class OfficeManager;
class RestaurantView;
class SpaceController;

/// One thing the chef could spend money on: a purchasable spot, or a row of an office's
/// upgrade dialog.
struct Purchase {
    engine::Handle<SpaceController> spot;
    engine::Handle<OfficeManager> office;
    /// The dialog row: 0 speed, 1 capacity, 2 the third row (eating speed or waiter count).
    int row = -1;
    int price = 0;
    /// For the progress lines: "Table4 spot", "waiters' count"...
    std::string name;

    bool IsSpot() const { return row < 0; }
};

/// What to buy next. The spots come first, cheapest first, with two steps that lift the
/// restaurant more than any spot and cost no more: the chef's first capacity step and the
/// first pair of waiters. The other upgrades wait until every spot is bought. Prices are
/// what the labels show: a spot's remaining price, a row's price for its stored level.
class Shopping {
public:
    /// Whether the chef may go to a spot or office at all (not found unreachable lately).
    using Usable = std::function<bool(const engine::Node&)>;

    /// The next thing to save up for, affordable or not; nothing when there is nothing
    /// left to buy.
    static std::optional<Purchase> Next(const RestaurantView& view, const Usable& usable);

    /// One row of an office's dialog as the screen shows it: its paid button and price.
    struct Row {
        engine::Button* button = nullptr;
        int price = 0;
        std::string name;
    };
    /// The three rows of the dialog `office` opens; empty without the screens manager.
    static std::array<Row, 3> RowsOf(const OfficeManager& office);
    /// A paid button takes a press only while the total exceeds its price.
    static bool Affords(int money, const Purchase& purchase) {
        return purchase.IsSpot() ? money >= purchase.price : money > purchase.price;
    }
};
