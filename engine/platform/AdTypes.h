#pragma once
#include <string>

namespace engine {

/// The kinds of advertisement the ad network serves.
enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };

/// Printable name of an ad kind ("banner", "interstitial", "rewarded", "app-open").
const char* AdKindName(AdKind kind);

/// Targeting options of a load. The game only ever sends the default request.
struct AdRequest {};

/// Why a load or a show failed.
enum class AdErrorCode {
    InternalError = 0,
    InvalidRequest = 1,  ///< e.g. an empty or "0" unit identifier
    NetworkError = 2,
    NoFill = 3,          ///< the network had no ad for this unit this time
    NotReady = 4,        ///< shown before it loaded, or shown twice
    AlreadyShowing = 5,  ///< another full-screen ad is on screen
};

/// A failed load or show: a code and a message for the log.
struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
};

/// What a rewarded ad grants when it has been watched to the end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// A banner's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    /// The standard banner, 320 x 50.
    static AdSize Banner() { return AdSize{}; }
};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// Orientation an app-open ad is laid out for.
enum class ScreenOrientation { Portrait, Landscape };

/// A network's own test identifiers: units that always fill and never earn money.
struct AdTestUnits {
    std::string application;
    std::string banner;
    std::string interstitial;
    std::string rewarded;
    std::string appOpen;
};

}  // namespace engine
