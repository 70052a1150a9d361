/*
 * Draws the ad overlay as plain rectangles, icons and texts, and reports where the close control
 * ended up. The banner goes first, then the full-screen ad with its backdrop, card, texts,
 * progress bar and close button, so later commands cover earlier ones. Coordinates are screen
 * pixels with y growing upwards, and sizes scale with the screen. The ad's state is read from the
 * overlay on each call and nothing is kept between calls.
 */
#include "engine/gfx/AdOverlayView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gfx/PictureBook.h"

namespace engine {
namespace {

constexpr float ScreenWidthDp = 360.0f;

// Banner leaves the switch and shares the final return with values outside the enumeration.
std::string Title(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "Interstitial ad";
        case AdKind::Rewarded: return "Rewarded video";
        case AdKind::AppOpen: return "App-open ad";
        case AdKind::Banner: break;
    }
    return "Banner ad";
}

// Rounds up, so 4.2 gives "5 s" and "0 s" appears only once the time is over; negative times count
// as 0.
std::string Seconds(double seconds) { return std::to_string(static_cast<int>(std::ceil(std::max(seconds, 0.0)))) + " s"; }

// An icon of the atlas as a square of `side` pixels centred on `centre`.
void AddIcon(const PictureBook& pictures, int icon, const glm::vec2& centre, float side, UiDrawList& out) {
    // A negative index stands for no icon and draws nothing.
    if (icon < 0) return;
    UiCommand& quad = out.AddRect(centre - glm::vec2(side * 0.5f), centre + glm::vec2(side * 0.5f), glm::vec4(1.0f));
    quad.kind = UiCommand::Kind::Icon;
    pictures.IconRect(icon, quad.uvMin, quad.uvMax);
}

void DrawBanner(const AdOverlay::Banner& banner, const glm::vec2& screen, const PictureBook* pictures, UiDrawList& out) {
    // Pixels per dp: a screen 1080 pixels wide gives 3, so a 320 x 50 banner becomes 960 x 150
    // pixels.
    const float dp = screen.x / ScreenWidthDp;
    const glm::vec2 size(static_cast<float>(banner.size.width) * dp, static_cast<float>(banner.size.height) * dp);
    const float left = (screen.x - size.x) * 0.5f;
    const float bottom = banner.position == AdPosition::Top ? screen.y - size.y : 0.0f;
    const HouseAd* house = pictures ? pictures->House() : nullptr;
    out.AddRect({left, bottom}, {left + size.x, bottom + size.y}, house ? house->colour : glm::vec4(0.16f, 0.18f, 0.24f, 0.95f));
    // The parts of the strip are placed in multiples of its height, so they keep their proportions
    // at any banner size. The badge ends at 0.9 heights from the left edge.
    UiCommand& badge = out.AddRect({left + size.y * 0.2f, bottom + size.y * 0.25f}, {left + size.y * 0.9f, bottom + size.y * 0.75f},
                                   {1.0f, 0.78f, 0.2f, 1.0f});
    badge.shape = UiShape::Rounded;
    badge.cornerRadius = size.y * 0.1f;
    out.AddText(badge.origin, badge.xAxis, badge.yAxis, {0.16f, 0.18f, 0.24f, 1.0f}, "Ad", size.y * 0.3f, TextAlignment::Centre);
    if (house) {
        // Centred at 1.45 heights and 0.8 wide, the icon spans 1.05 to 1.85, between the badge and
        // the text that starts at 2.0.
        AddIcon(*pictures, house->icon, {left + size.y * 1.45f, bottom + size.y * 0.5f}, size.y * 0.8f, out);
        UiCommand& line = out.AddText({left + size.y * 2.0f, bottom}, {size.x - size.y * 2.2f, 0.0f}, {0.0f, size.y},
                                      {1.0f, 1.0f, 1.0f, 1.0f}, house->banner, size.y * 0.26f, TextAlignment::Left);
        line.outline = true;
        return;
    }
    out.AddText({left + size.y, bottom}, {size.x - size.y * 1.2f, 0.0f}, {0.0f, size.y}, {1.0f, 1.0f, 1.0f, 0.9f},
                "Test banner  " + banner.unitId, size.y * 0.26f, TextAlignment::Left);
}

}  // namespace

// The returned layout stays at its defaults when no full-screen ad shows, even if a banner was
// drawn.
AdOverlayLayout DrawAdOverlay(const AdOverlay& overlay, const glm::vec2& screen, UiDrawList& out, const PictureBook* pictures) {
    AdOverlayLayout layout;
    if (const auto banner = overlay.VisibleBanner()) DrawBanner(*banner, screen, pictures, out);
    const auto shown = overlay.FullScreen();
    if (!shown) return layout;
    layout.fullScreen = true;
    // The smaller bound wins, so the card's contents also fit wide screens: 1080 x 1920 gives 108
    // pixels, while 1920 x 1080 gives 60.75 from the height.
    const float unit = std::min(screen.x, screen.y * 0.5625f) / 10.0f;  // a tenth of a portrait width
    out.AddRect({0.0f, 0.0f}, screen, {0.08f, 0.07f, 0.12f, 0.92f});

    const glm::vec2 cardMin(unit * 0.8f, screen.y * 0.3f);
    const glm::vec2 cardMax(screen.x - unit * 0.8f, screen.y * 0.7f);
    UiCommand& card = out.AddRect(cardMin, cardMax, {1.0f, 0.98f, 0.94f, 1.0f});
    card.shape = UiShape::Rounded;
    card.cornerRadius = unit * 0.5f;
    const float width = cardMax.x - cardMin.x;
    const glm::vec4 ink(0.2f, 0.16f, 0.14f, 1.0f);
    // Places a centred line by the distance from the card's top edge down to the top of its box,
    // which is 1.6 letter sizes high. Both are subtracted because a text's origin is its lower
    // left corner. With a unit of 108, a distance of 4.2 units puts the box top 453.6 pixels below
    // the edge.
    auto line = [&](float fromTop, const std::string& text, float pixels, const glm::vec4& colour) {
        out.AddText({cardMin.x, cardMax.y - fromTop - pixels * 1.6f}, {width, 0.0f}, {0.0f, pixels * 1.6f}, colour, text,
                    pixels, TextAlignment::Centre);
    };
    const HouseAd* house = pictures ? pictures->House() : nullptr;
    if (house) {
        // The game's own advertisement: its picture over the card's top edge, its title and
        // line, and the "Ad" mark the network keeps.
        AddIcon(*pictures, house->icon, {screen.x * 0.5f, cardMax.y}, unit * 3.2f, out);
        // The icon hangs 1.6 units below the card's edge, so the title starts just under it at
        // 1.8.
        line(unit * 1.8f, house->title, unit * 0.75f, ink);
        line(unit * 2.9f, house->line, unit * 0.38f, {0.45f, 0.4f, 0.38f, 1.0f});
        UiCommand& badge = out.AddRect({cardMin.x + unit * 0.4f, cardMax.y - unit * 1.0f}, {cardMin.x + unit * 1.4f, cardMax.y - unit * 0.4f},
                                       {1.0f, 0.78f, 0.2f, 1.0f});
        badge.shape = UiShape::Rounded;
        badge.cornerRadius = unit * 0.12f;
        out.AddText(badge.origin, badge.xAxis, badge.yAxis, ink, "Ad", unit * 0.35f, TextAlignment::Centre);
    } else {
        line(unit * 0.8f, Title(shown->kind), unit * 0.7f, ink);
        line(unit * 2.0f, "Local test network", unit * 0.4f, {0.45f, 0.4f, 0.38f, 1.0f});
        line(unit * 2.7f, shown->unitId, unit * 0.32f, {0.55f, 0.5f, 0.48f, 1.0f});
    }

    if (shown->kind == AdKind::Rewarded) {
        line(unit * 4.2f, shown->rewardEarned ? "Reward earned!" : "Reward in " + Seconds(shown->remaining), unit * 0.55f,
             shown->rewardEarned ? glm::vec4(0.2f, 0.6f, 0.3f, 1.0f) : ink);
        const glm::vec2 barMin(cardMin.x + unit, cardMin.y + unit * 1.2f);
        const glm::vec2 barMax(cardMax.x - unit, cardMin.y + unit * 1.7f);
        UiCommand& track = out.AddRect(barMin, barMax, {0.88f, 0.84f, 0.8f, 1.0f});
        track.shape = UiShape::Rounded;
        track.cornerRadius = (barMax.y - barMin.y) * 0.5f;
        // The fill covers the same rectangle as the track, and its fill amount decides how much of
        // it shows.
        UiCommand& fill = out.AddRect(barMin, barMax, {1.0f, 0.6f, 0.15f, 1.0f});
        fill.shape = UiShape::Rounded;
        fill.cornerRadius = track.cornerRadius;
        fill.fill = FillMethod::Horizontal;
        // With 5 of 20 seconds elapsed this is 0.25. A zero duration counts as complete, which
        // also avoids dividing by zero, and the clamp keeps late or early times within the bar.
        fill.fillAmount = shown->duration > 0.0 ? static_cast<float>(std::clamp(shown->elapsed / shown->duration, 0.0, 1.0)) : 1.0f;
    } else {
        line(unit * 4.2f, shown->closeAvailable ? "Thanks for watching" : "One moment...", unit * 0.5f, ink);
    }

    layout.closeOffered = shown->closeAvailable;
    if (layout.closeOffered) {
        const float side = unit * 1.1f;
        // The button is anchored to the screen's upper right corner, not to the card. The same
        // rectangle is drawn and returned, so what is seen and what takes the press agree.
        const glm::vec2 max(screen.x - unit * 0.4f, screen.y - unit * 0.4f);
        layout.closeButton = {max - glm::vec2(side), max};
        UiCommand& button = out.AddRect(layout.closeButton.min, layout.closeButton.max, {0.95f, 0.95f, 0.95f, 0.95f});
        button.shape = UiShape::Ellipse;
        out.AddText(button.origin, button.xAxis, button.yAxis, ink, "\xE2\x9C\x95", side * 0.55f, TextAlignment::Centre);
    }
    return layout;
}

}  // namespace engine
