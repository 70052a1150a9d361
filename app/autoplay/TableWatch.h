#pragma once
#include <vector>

#include "engine/core/Handle.h"

class RestaurantView;
class TableController;

/// What the chef sees at the dining tables: who sits and waits, who walks to a chair, how
/// many pizzas lie on each table, and since when a table's seated customers have waited
/// with nothing to eat.
class TableWatch {
public:
    struct Table {
        engine::Handle<TableController> table;
        /// 1 for the first table of the view, and so on; for the progress lines.
        int number = 0;
        int seated = 0;
        int coming = 0;
        int pizzas = 0;
        /// Game time since which seated customers have had no pizza; negative while they
        /// have one or nobody sits.
        double hungrySince = -1.0;
    };

    /// Looks at every table of `view` at game time `now`.
    void Update(const RestaurantView& view, double now);
    const std::vector<Table>& Tables() const { return tables_; }

    /// The table whose seated customers have waited longest with nothing to eat; nullptr
    /// when every seated customer has a pizza.
    const Table* Hungriest() const;
    /// The table to bring pizzas to: the hungriest, else the one shortest of pizzas for the
    /// customers it has and expects (about four a customer); nullptr when none wants any.
    const Table* MostInNeed() const;

private:
    std::vector<Table> tables_;
};
