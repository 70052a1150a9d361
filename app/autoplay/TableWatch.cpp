/*
 * Rebuilds the list of tables from the view at each Update, carrying over only the time a table's
 * hunger began. The queries then read that list, and the pointers they return go stale at the next
 * Update.
 */
#include "TableWatch.h"

#include "RestaurantView.h"
#include "game/dining/Customer.h"
#include "game/dining/TableController.h"

namespace {

// Customers eat 3 to 9 pizzas: a customer still on the way is counted for an average meal.
constexpr int AverageMeal = 6;

}  // namespace

void TableWatch::Update(const RestaurantView& view, double now) {
    std::vector<Table> previous;
    previous.swap(tables_);
    int number = 0;
    for (const auto& handle : view.Tables()) {
        // Counted before the null check, so a table that is gone does not shift the numbers of
        // those after it.
        ++number;
        const TableController* controller = handle.Get();
        if (!controller) continue;
        Table table;
        table.table = handle;
        table.number = number;
        for (const auto& chair : controller->chairs) {
            const engine::Node* seat = chair.Get();
            if (!seat || seat->ChildCount() == 0) continue;
            const Customer* customer = seat->Child(0)->GetComponent<Customer>();
            if (!customer) continue;
            if (customer->Customer_State == CUSTOMER_STATE::Eat) {
                ++table.seated;
                table.wanted += customer->PizzasWanted();
            }
            if (customer->Customer_State == CUSTOMER_STATE::Walk) {
                ++table.coming;
                table.wanted += AverageMeal;
            }
        }
        table.pizzas = controller->TotalPizza();
        // Goes negative when more lies on the table than will be eaten. With a seated customer
        // wanting 4, one on the way and 3 pizzas there, it is 4 + 6 - 3 = 7.
        table.wanted -= table.pizzas;
        if (table.seated > 0 && !controller->CheckForPizza()) {
            table.hungrySince = now;
            for (const Table& before : previous) {
                // An unbroken wait keeps its first time; a look that finds a pizza or no one
                // seated leaves -1, so the next wait starts afresh.
                if (before.table == handle && before.hungrySince >= 0.0) table.hungrySince = before.hungrySince;
            }
        }
        tables_.push_back(table);
    }
}

const TableWatch::Table* TableWatch::Hungriest() const {
    const Table* best = nullptr;
    for (const Table& table : tables_) {
        if (table.hungrySince >= 0.0 && (!best || table.hungrySince < best->hungrySince)) best = &table;
    }
    return best;
}

// Hunger outranks quantity: the amount wanted decides only when no seated customers are without
// pizza, and the earlier table wins a tie.
const TableWatch::Table* TableWatch::MostInNeed() const {
    const Table* best = Hungriest();
    if (best) return best;
    for (const Table& table : tables_) {
        if (table.wanted > 0 && (!best || table.wanted > best->wanted)) best = &table;
    }
    return best;
}

const TableWatch::Table* TableWatch::Find(const TableController* controller) const {
    for (const Table& table : tables_) {
        if (table.table.Get() == controller) return &table;
    }
    return nullptr;
}
