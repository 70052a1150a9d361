#include "TableWatch.h"

#include "RestaurantView.h"
#include "game/dining/Customer.h"
#include "game/dining/TableController.h"

namespace {

// Customers eat 3 to 9 pizzas; a table keeps about this many a customer on hand.
constexpr int PizzasPerCustomer = 4;

int Shortfall(const TableWatch::Table& table) {
    return (table.seated + table.coming) * PizzasPerCustomer - table.pizzas;
}

}  // namespace

void TableWatch::Update(const RestaurantView& view, double now) {
    std::vector<Table> previous;
    previous.swap(tables_);
    int number = 0;
    for (const auto& handle : view.Tables()) {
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
            if (customer->Customer_State == CUSTOMER_STATE::Eat) ++table.seated;
            if (customer->Customer_State == CUSTOMER_STATE::Walk) ++table.coming;
        }
        table.pizzas = controller->TotalPizza();
        if (table.seated > 0 && !controller->CheckForPizza()) {
            table.hungrySince = now;
            for (const Table& before : previous) {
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

const TableWatch::Table* TableWatch::MostInNeed() const {
    const Table* best = Hungriest();
    if (best) return best;
    for (const Table& table : tables_) {
        if (Shortfall(table) > 0 && (!best || Shortfall(table) > Shortfall(*best))) best = &table;
    }
    return best;
}
