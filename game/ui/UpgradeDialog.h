#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Upgrades.h"
#include "game/ui/Dialog.h"

/// What the two upgrade dialogs share: three rows of a paid button (its price label as
/// child 0), a free button and a level bar; levels stored per game level; paid steps that
/// take their price from the money total, then count an interstitial; free steps granted by
/// a rewarded ad that dies with the dialog.
class UpgradeDialog : public Dialog {
public:
    /// Raised at the end of every panel refresh. Listeners that belong to level objects are
    /// added with their owner, since the dialog outlives the level.
    engine::Event OnUpdateVars;

protected:
    struct Row {
        engine::Button* paid;
        engine::Image* bar;
        int level;
        int price;
    };
    using PriceLabel = std::string (*)(int price);

    /// The world's stored level of `upgrade` (game/core/Upgrades.h).
    int StoredLevel(Upgrade upgrade) const;
    void StoreLevel(Upgrade upgrade, int level);

    /// Tweens each row's bar to 0.2 per level, writes its price label and lets its paid
    /// button be pressed only while the total exceeds the price; the free buttons only while
    /// a rewarded ad is ready (asked once). Then raises OnUpdateVars.
    void ShowRows(std::initializer_list<Row> rows, std::initializer_list<engine::Button*> freeButtons,
                  PriceLabel label);

    void WireClose(const engine::Handle<engine::Button>& button);
    /// A paid step: `price` is read at the press; the step is made only if the total exceeds it.
    void WirePaid(const engine::Handle<engine::Button>& button, std::function<int()> price, std::function<void()> step);
    /// A free step: `grant` runs once the player has earned the reward of a rewarded ad.
    void WireFree(const engine::Handle<engine::Button>& button, std::function<void()> grant);
};
