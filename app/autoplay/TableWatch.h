#pragma once
#include <vector>

#include "engine/core/Handle.h"

class RestaurantView;
class TableController;

/// What the chef sees at the dining tables: who sits and how many pizzas each still asks
/// for (its bubble), who walks to a chair, how many pizzas lie on each table, and since when
/// a table's seated customers have waited with nothing to eat.
class TableWatch {
public:
    struct Table {
        engine::Handle<TableController> table;
        /// 1 for the first table of the view, and so on; for the progress lines.
        int number = 0;
        int seated = 0;
        int coming = 0;
        int pizzas = 0;
        /// Pizzas the table's customers will still eat beyond those lying on it: the seated
        /// ones' remaining meals, and an average meal for each one on the way.
        int wanted = 0;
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
    /// The table to bring pizzas to: the hungriest, else the one that wants most; nullptr
    /// when none wants any. A table nobody will eat from never wants any.
    const Table* MostInNeed() const;
    /// What was seen of the table `controller`; nullptr when it was not there.
    const Table* Find(const TableController* controller) const;

private:
    std::vector<Table> tables_;
};
