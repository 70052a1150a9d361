#include "game/ui/WaiterDialog.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Services.h"
#include "game/services/AdManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePrice.h"

namespace {

// Each read and write builds the key anew from the current game level.
std::string LevelKey(const engine::World& world, const char* base) {
    const GameManager* game = GameManager::Instance.Get();
    const int level = game ? game->Level() : Prefs(world).GetInt("Level", 1);
    return base + std::to_string(level);
}

void SetPriceLabel(engine::Button* button, const std::string& text) {
    if (!button || button->GetNode()->ChildCount() == 0) return;
    if (auto* label = button->GetNode()->Child(0)->GetComponent<engine::Text>()) label->text = text;
}

void SetBar(engine::World& world, engine::Image* bar, int level) {
    if (!bar) return;
    world.Tweens().Float(*bar, [bar] { return bar->FillAmount(); }, [bar](float amount) { bar->SetFillAmount(amount); },
                         static_cast<float>(level) * 0.2f, 0.5f);
}

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

int CurrentTotal() {
    const UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->TotalMoney() : 0;
}

}  // namespace

int WaiterDialog::SpeedLevel() const { return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "WSpeedLevel"), 0); }

void WaiterDialog::SetSpeedLevel(int level) { Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "WSpeedLevel"), level); }

int WaiterDialog::CapacityLevel() const {
    return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "WCapacityLevel"), 0);
}

void WaiterDialog::SetCapacityLevel(int level) {
    Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "WCapacityLevel"), level);
}

int WaiterDialog::CountLevel() const { return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "WCountLevel"), 0); }

void WaiterDialog::SetCountLevel(int level) { Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "WCountLevel"), level); }

void WaiterDialog::OnFirstActive() {
    // Replaces the base dialog's wiring: this dialog closes with its own closeBTN.
    ShowPanel.Add(*this, [this] { _ShowPanel(); });
    auto wire = [this](const engine::Handle<engine::Button>& button, std::function<void()> press) {
        if (auto* target = button.Get()) target->onClick.Add(*this, std::move(press));
    };
    auto showInterstitial = [] {
        if (AdManager* ads = AdManager::instance.Get()) ads->ShowInterstitial();
    };
    auto freeStep = [this](std::function<void()> step) {
        return [this, step = std::move(step)] {
            if (AdManager* ads = AdManager::instance.Get()) ads->ShowVideo(*this, step);
        };
    };
    wire(closeBTN, [this] { Hide(); });
    wire(Speed, [this, showInterstitial] {
        BuyStep(SpeedUpgradePrice(SpeedLevel()), &WaiterDialog::OnClickSpeedBTN);
        showInterstitial();
    });
    wire(Capacity, [this, showInterstitial] {
        BuyStep(OtherUpgradePrice(CapacityLevel()), &WaiterDialog::OnClickCapacityBTN);
        showInterstitial();
    });
    wire(Counter, [this, showInterstitial] {
        BuyStep(OtherUpgradePrice(CountLevel()), &WaiterDialog::OnClickCounterBTN);
        showInterstitial();
    });
    wire(FSpeed, freeStep([this] { OnClickSpeedBTN(); }));
    wire(FCapacity, freeStep([this] { OnClickCapacityBTN(); }));
    // Counted in real time, so the game's time scale does not stretch it; an invoke of this
    // dialog, so it lands even if the dialog was hidden meanwhile but never after it is gone.
    wire(FCount, freeStep([this] { Invoke([this] { OnClickCounterBTN(); }, FreeCountDelay, engine::TimeKind::Real); }));
}

void WaiterDialog::BuyStep(int price, void (WaiterDialog::*step)()) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || ui->TotalMoney() <= price) return;
    // The player pays what the button shows.
    ui->SetTotalMoney(ui->TotalMoney() - price);
    (this->*step)();
}

void WaiterDialog::OnClickSpeedBTN() {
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
    const int total = CurrentTotal();
    struct Row {
        engine::Button* button;
        engine::Image* bar;
        int level;
        int price;
    };
    const int speed = SpeedLevel();
    const int capacity = CapacityLevel();
    const int count = CountLevel();
    const Row rows[] = {
        {Speed.Get(), SpeedProgress.Get(), speed, SpeedUpgradePrice(speed)},
        {Capacity.Get(), CapacityProgress.Get(), capacity, OtherUpgradePrice(capacity)},
        {Counter.Get(), CounterProgress.Get(), count, OtherUpgradePrice(count)},
    };
    for (const Row& row : rows) {
        SetBar(GetWorld(), row.bar, row.level);
        // Waiter prices show every digit, unlike the player's abbreviated ones.
        SetPriceLabel(row.button, "$" + std::to_string(row.price));
        SetInteractable(row.button, total > row.price);
    }
    AdManager* ads = AdManager::instance.Get();
    const bool videoReady = ads && ads->isVideoAdLoded();
    SetInteractable(FCount.Get(), videoReady);
    SetInteractable(FCapacity.Get(), videoReady);
    SetInteractable(FSpeed.Get(), videoReady);
    if (OnUpdateVars.HasListeners()) OnUpdateVars.Raise();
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
