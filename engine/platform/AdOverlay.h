#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdTypes.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

/// What the local ad network has on screen, for the window to draw and to close: at most
/// one full-screen ad (interstitial, rewarded or app-open) and the banner strips.
///
/// A full-screen ad runs in game time from the frame it was shown. An interstitial or
/// app-open ad offers its close control after its close delay; a rewarded ad counts down
/// its duration, earns the reward when the countdown runs out and can be closed at any
/// time (early, it earns nothing). Headless, an ad closes by itself when its duration is
/// over. All outcomes are delivered through the MainThreadQueue.
class AdOverlay {
public:
    /// The full-screen ad on screen, as the renderer needs it. Times in seconds.
    struct Shown {
        AdKind kind;
        std::string unitId;
        double elapsed;        ///< game time since it appeared
        double duration;       ///< its length (the countdown of a rewarded ad)
        double remaining;      ///< duration - elapsed, never below 0
        bool closeAvailable;   ///< whether the close control is offered now
        bool rewardEarned;     ///< rewarded only: the countdown has run out
    };

    /// A banner strip that is loaded and shown.
    struct Banner {
        std::string unitId;
        AdSize size;
        AdPosition position;
    };

    /// One full-screen showing as the network hands it over. The callbacks run on the
    /// main thread through the queue, each at most once; onReward only for rewarded ads.
    struct Presentation {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        double duration = 0.0;
        double closeDelay = 0.0;
        std::function<void()> onImpression;
        std::function<void()> onReward;
        std::function<void()> onClosed;
    };

    /// `queue` must outlive the overlay. Headless overlays close their ads by themselves.
    AdOverlay(MainThreadQueue& queue, bool headless);
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    /// Whether a full-screen ad is on screen.
    bool IsShowing() const { return current_.has_value(); }
    /// The full-screen ad on screen, or nothing.
    std::optional<Shown> FullScreen() const;
    /// The banner shown most recently among those visible, or nothing.
    std::optional<Banner> VisibleBanner() const;

    /// The close control was pressed. Closes the full-screen ad if its close control is
    /// offered; returns false and changes nothing otherwise.
    bool Close();

    /// Puts an ad on screen; the caller has checked that nothing shows. Returns the id
    /// that Dismiss takes.
    std::uint64_t Present(Presentation presentation);
    /// Takes presentation `id` off screen without delivering anything more (the ad was
    /// destroyed). Unknown or finished ids are ignored.
    void Dismiss(std::uint64_t id);

    /// Banner bookkeeping for the network: a strip is drawn while it is visible; the
    /// ids come from AddBanner.
    std::uint64_t AddBanner(Banner banner);
    void SetBannerVisible(std::uint64_t id, bool visible);
    void RemoveBanner(std::uint64_t id);

private:
    struct Current {
        std::uint64_t id;
        double start;
        bool rewardEarned = false;
        Presentation presentation;
    };
    struct BannerSlot {
        std::uint64_t id;
        Banner banner;
        bool visible = false;
        std::uint64_t shownOrder = 0;
    };
    void EarnReward(std::uint64_t id);
    void Finish(std::uint64_t id, bool postClosed);
    template <class Fn>
    std::function<void()> Guarded(Fn fn);

    MainThreadQueue& queue_;
    bool headless_;
    std::optional<Current> current_;
    std::vector<BannerSlot> banners_;
    std::uint64_t nextId_ = 1;
    // Work posted to the queue checks this so that it never reaches a destroyed overlay.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
