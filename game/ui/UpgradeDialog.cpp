/*
 * Carries out the buying, granting and display of upgrades for the dialogs derived from it. The
 * Wire methods attach button actions: a paid press checks and spends money before its step, while
 * a free press hands its step to a rewarded ad. The derived steps store a level and refresh, which
 * leads to ShowRows and ends by raising OnUpdateVars.
 */
#include "game/ui/UpgradeDialog.h"

#include <utility>

#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/Wallet.h"
#include "game/services/AdManager.h"

namespace {

void SetInteractable(engine::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

}  // namespace

int UpgradeDialog::StoredLevel(Upgrade upgrade) const { return Upgrades(GetWorld()).Level(upgrade); }

void UpgradeDialog::StoreLevel(Upgrade upgrade, int level) { Upgrades(GetWorld()).SetLevel(upgrade, level); }

void UpgradeDialog::ShowRows(std::initializer_list<Row> rows, std::initializer_list<engine::Button*> freeButtons,
                             PriceLabel label) {
    const int total = Wallet(GetWorld()).Total();
    for (const Row& row : rows) {
        if (engine::Image* bar = row.bar) {
            // The bar moves from its present fill to the level's share: level 3 aims at 0.6 and
            // level 5 at 1.0.
            GetWorld().Tweens().Float(*bar, [bar] { return bar->FillAmount(); },
                                      [bar](float amount) { bar->SetFillAmount(amount); },
                                      static_cast<float>(row.level) * 0.2f, 0.5f);
        }
        if (row.paid && row.paid->GetNode()->ChildCount() > 0) {
            if (auto* text = row.paid->GetNode()->Child(0)->GetComponent<engine::Text>()) text->text = label(row.price);
        }
        // The comparison is strict, as in WirePaid: a total equal to the price leaves the button
        // disabled.
        SetInteractable(row.paid, total > row.price);
    }
    AdManager* ads = AdManager::Instance.Get();
    const bool videoReady = ads && ads->isVideoAdLoaded();
    for (engine::Button* button : freeButtons) SetInteractable(button, videoReady);
    // Raised last, once the rows and buttons are up to date.
    if (OnUpdateVars.HasListeners()) OnUpdateVars.Raise();
}

void UpgradeDialog::WireClose(const engine::Handle<engine::Button>& button) {
    if (auto* target = button.Get()) target->onClick.Add(*this, [this] { Hide(); });
}

void UpgradeDialog::WirePaid(const engine::Handle<engine::Button>& button, std::function<int()> price,
                             std::function<void()> step) {
    engine::Button* target = button.Get();
    if (!target) return;
    target->onClick.Add(*this, [this, price = std::move(price), step = std::move(step)] {
        // The player pays what the button shows; the button should not have been pressable
        // otherwise, so a short total makes no step.
        Wallet wallet(GetWorld());
        const int cost = price();
        if (wallet.Total() > cost) {
            // The money goes first because the step refreshes the panel, and the buttons must be
            // judged by the reduced total.
            wallet.Spend(cost);
            step();
        }
        // Stands outside the check, so it runs on every press, even one that made no step.
        if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInterstitial();
    });
}

void UpgradeDialog::WireFree(const engine::Handle<engine::Button>& button, std::function<void()> grant) {
    engine::Button* target = button.Get();
    if (!target) return;
    target->onClick.Add(*this, [this, grant = std::move(grant)] {
        // The grant is copied for each video, not moved, so the button works again on later
        // presses.
        if (AdManager* ads = AdManager::Instance.Get()) ads->ShowVideo(*this, grant);
    });
}
