#include "game/ui/PlayerDialog.h"

#include <string>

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

int PlayerDialog::SpeedLevel() const { return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "PSpeedLevel"), 0); }

void PlayerDialog::SetSpeedLevel(int level) { Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "PSpeedLevel"), level); }

int PlayerDialog::CapacityLevel() const {
    return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "PCapacityLevel"), 0);
}

void PlayerDialog::SetCapacityLevel(int level) {
    Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "PCapacityLevel"), level);
}

int PlayerDialog::EatSpeed() const { return Prefs(GetWorld()).GetInt(LevelKey(GetWorld(), "PEatSpeed"), 0); }

void PlayerDialog::SetEatSpeed(int level) { Prefs(GetWorld()).SetInt(LevelKey(GetWorld(), "PEatSpeed"), level); }

void PlayerDialog::OnFirstActive() {
    // Replaces the base dialog's wiring: this dialog closes with its own closeBTN.
    ShowPanel.Add(*this, [this] { _ShowPanel(); });
    auto wire = [this](const engine::Handle<engine::Button>& button, std::function<void()> press) {
        if (auto* target = button.Get()) target->onClick.Add(*this, std::move(press));
    };
    auto showInterstitial = [] {
        if (AdManager* ads = AdManager::instance.Get()) ads->ShowInterstitial();
    };
    auto freeStep = [this](void (PlayerDialog::*step)()) {
        return [this, step] {
            if (AdManager* ads = AdManager::instance.Get()) ads->ShowVideo(*this, [this, step] { (this->*step)(); });
        };
    };
    wire(closeBTN, [this] { Hide(); });
    wire(Speed, [this, showInterstitial] {
        BuyStep(SpeedUpgradePrice(SpeedLevel()), &PlayerDialog::OnClickSpeedBTN);
        showInterstitial();
    });
    wire(Capacity, [this, showInterstitial] {
        BuyStep(OtherUpgradePrice(CapacityLevel()), &PlayerDialog::OnClickCapacityBTN);
        showInterstitial();
    });
    wire(Price, [this, showInterstitial] {
        BuyStep(OtherUpgradePrice(EatSpeed()), &PlayerDialog::OnClickPriceBTN);
        showInterstitial();
    });
    wire(FSpeed, freeStep(&PlayerDialog::OnClickSpeedBTN));
    wire(FCapacity, freeStep(&PlayerDialog::OnClickCapacityBTN));
    wire(FPrice, freeStep(&PlayerDialog::OnClickPriceBTN));
}

void PlayerDialog::BuyStep(int price, void (PlayerDialog::*step)()) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || ui->TotalMoney() <= price) return;
    // The player pays what the button shows.
    ui->SetTotalMoney(ui->TotalMoney() - price);
    (this->*step)();
}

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

void PlayerDialog::SetPanel() {
    const int total = CurrentTotal();
    struct Row {
        engine::Button* button;
        engine::Image* bar;
        int level;
        int price;
    };
    const int speed = SpeedLevel();
    const int capacity = CapacityLevel();
    const int eat = EatSpeed();
    const Row rows[] = {
        {Speed.Get(), SpeedProgress.Get(), speed, SpeedUpgradePrice(speed)},
        {Capacity.Get(), CapacityProgress.Get(), capacity, OtherUpgradePrice(capacity)},
        {Price.Get(), PriceProgress.Get(), eat, OtherUpgradePrice(eat)},
    };
    for (const Row& row : rows) {
        SetBar(GetWorld(), row.bar, row.level);
        SetPriceLabel(row.button, "$" + UIManager::ScoreShow(row.price));
        SetInteractable(row.button, total > row.price);
    }
    AdManager* ads = AdManager::instance.Get();
    const bool videoReady = ads && ads->isVideoAdLoded();
    SetInteractable(FPrice.Get(), videoReady);
    SetInteractable(FCapacity.Get(), videoReady);
    SetInteractable(FSpeed.Get(), videoReady);
    if (OnUpdateVars.HasListeners()) OnUpdateVars.Raise();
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
