#pragma once

namespace engine {
class World;
}

/// The money total of a world, stored under "TotalMoney" (0 when missing). Every earning
/// and spending goes through here, which tells the run's ledger and the money labels, so
/// that money at the end is money at the start plus what was earned minus what was spent.
class Wallet {
public:
    explicit Wallet(const engine::World& world) : world_(world) {}

    int Total() const;
    void Earn(int amount);
    /// Takes `amount` off; the caller has checked that the total covers it.
    void Spend(int amount);
    /// Sets the total without counting it as earned or spent: a starting balance.
    void Reset(int total);

private:
    void Store(int total);

    const engine::World& world_;
};
