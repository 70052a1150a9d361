/*
 * Reads the total from the preference store each time and writes every change through Store, so
 * wallets on the same world agree.
 */
#include "game/core/Wallet.h"

#include "game/core/PlayLedger.h"
#include "game/core/Screens.h"
#include "game/core/Services.h"

namespace {

constexpr const char* TotalMoneyKey = "TotalMoney";

}  // namespace

int Wallet::Total() const { return Prefs(world_).GetInt(TotalMoneyKey, 0); }

void Wallet::Earn(int amount) {
    // With 50 stored, Earn(20) stores and shows 70, then the ledger counts 20 earned.
    Store(Total() + amount);
    if (PlayLedger* ledger = Ledger(world_)) ledger->MoneyEarned(amount);
}

void Wallet::Spend(int amount) {
    Store(Total() - amount);
    if (PlayLedger* ledger = Ledger(world_)) ledger->MoneySpent(amount);
}

void Wallet::Reset(int total) { Store(total); }

void Wallet::Store(int total) {
    Prefs(world_).SetInt(TotalMoneyKey, total);
    // Without current screens the total is still stored; only the labels are skipped.
    if (Screens* screens = Screens::Current()) screens->ShowMoney(total);
}
