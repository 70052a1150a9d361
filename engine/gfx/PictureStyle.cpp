/*
 * Chooses the look of a picture's plate and icon by searching its name for telling words. StyleOf
 * lowers the name to small letters and goes down one chain of tests in which the first hit wins,
 * so the order of the branches is part of the result. Icon branches start from the shared plate of
 * Button and may adjust it; the others change a default PictureStyle directly. Nothing is kept
 * between calls, so the same name gives the same style.
 */
#include "engine/gfx/PictureStyle.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace engine {
namespace {

// Case matters here, so the words must be in small letters to match the lowered name. A word also
// hits inside a longer one: "vibrat" covers both "vibrate" and "vibration".
bool HasAny(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return name.find(word) != std::string::npos; });
}

// Whole words only, for names too short to search inside others ("ad" in "loading").
bool HasWord(const std::string& name, const char* word) {
    // Goes through the name by runs of letters and digits: "watch_ad_2" yields "watch", "ad" and
    // "2". Digits belong to the run, so "ad2" is not the word "ad".
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && std::isalnum(static_cast<unsigned char>(name[end]))) ++end;
        if (name.compare(start, end - start, word) == 0 && end - start == std::char_traits<char>::length(word)) return true;
        // Steps over the separator; after the last run this passes the end and stops the loop.
        start = end + 1;
    }
    return false;
}

PictureStyle Button(const char* icon, glm::vec4 colour) {
    PictureStyle style;
    style.shape = UiShape::Rounded;
    style.cornerFraction = 0.28f;
    style.dropShadow = true;
    style.icon = icon;
    style.defaultColour = colour;
    return style;
}

}  // namespace

PictureStyle StyleOf(const std::string& picture) {
    PictureStyle style;
    // An empty name keeps the defaults, a plain rectangle whose colour of alpha 0 leaves the image
    // white. An unknown name that is not empty gets the slightly rounded plate of the last branch
    // instead.
    if (picture.empty()) return style;
    std::string name = picture;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    const glm::vec4 orange(0.98f, 0.55f, 0.16f, 1.0f);
    const glm::vec4 blue(0.25f, 0.6f, 0.95f, 1.0f);
    // Subjects are tested before generic plates: "home_button" holds both "home" and "button" and
    // gets the house, which a test for plates placed earlier would take away.
    if (HasAny(name, {"close"})) {
        style.shape = UiShape::Ellipse;
        style.dropShadow = true;
        style.icon = "\xE2\x9C\x95";  // U+2715 multiplication x
        style.defaultColour = {0.93f, 0.3f, 0.3f, 1.0f};
    } else if (HasAny(name, {"money", "cash", "note", "coin"})) {
        style = Button("$", {0.3f, 0.72f, 0.35f, 1.0f});
        style.cornerFraction = 0.18f;
        // A coin keeps the icon and shadow of a note but turns round and gold; the corner fraction
        // set above has no meaning for an ellipse.
        if (name.find("coin") != std::string::npos) {
            style.shape = UiShape::Ellipse;
            style.defaultColour = {1.0f, 0.78f, 0.18f, 1.0f};
        }
    } else if (HasAny(name, {"setting", "gear"})) {
        style = Button("\xE2\x9A\x99", blue);  // U+2699 gear
    } else if (HasAny(name, {"home"})) {
        style = Button("\xE2\x8C\x82", blue);  // U+2302 house
    } else if (HasAny(name, {"music", "sound"})) {
        style = Button("\xE2\x99\xAA", blue);  // U+266A eighth note
    } else if (HasAny(name, {"vibrat"})) {
        style = Button("\xE2\x89\x8B", blue);  // U+224B triple tilde
    } else if (HasAny(name, {"play"})) {
        style = Button("\xE2\x96\xB6", orange);  // U+25B6 play triangle
    } else if (HasAny(name, {"lock"})) {
        style = Button("", {0.45f, 0.45f, 0.5f, 1.0f});
        style.padlock = true;
    } else if (HasAny(name, {"speed"})) {
        style = Button("\xE2\x9A\xA1", orange);  // U+26A1 lightning
    } else if (HasAny(name, {"upgrade", "capacity"})) {
        style = Button("\xE2\xAC\x86", orange);  // U+2B06 upwards arrow
    } else if (HasAny(name, {"dial"})) {
        style.shape = UiShape::Ellipse;
    } else if (HasAny(name, {"meter", "gauge", "bonus"})) {
        style = Button("\xE2\x97\x94", {1.0f, 0.78f, 0.18f, 1.0f});  // U+25D4 quarter-filled circle
    } else if (HasAny(name, {"star"})) {
        style = Button("\xE2\x98\x85", {1.0f, 0.78f, 0.18f, 1.0f});  // U+2605 black star
    } else if (HasAny(name, {"video", "reward"}) || HasWord(name, "ad") || HasWord(name, "ads")) {
        style = Button("\xE2\x96\xB6", {0.55f, 0.35f, 0.9f, 1.0f});
    } else if (HasAny(name, {"circle", "disc", "dot", "ring", "knob"})) {
        style.shape = UiShape::Ellipse;
    } else if (HasAny(name, {"bar", "fill", "pill", "toggle"})) {
        style.shape = UiShape::Rounded;
        style.cornerFraction = 0.5f;
        if (name.find("toggle") != std::string::npos) {
            const bool on = name.size() >= 2 && name.compare(name.size() - 2, 2, "on") == 0;
            style.defaultColour = on ? glm::vec4(0.3f, 0.78f, 0.4f, 1.0f) : glm::vec4(0.62f, 0.62f, 0.66f, 1.0f);
            style.toggle = true;
            style.toggleOn = on;
        }
    } else if (HasAny(name, {"panel", "button", "btn", "card", "bubble", "frame", "popup", "dialog"})) {
        style.shape = UiShape::Rounded;
        style.cornerFraction = 0.2f;
        style.dropShadow = true;
    } else {
        style.shape = UiShape::Rounded;
        style.cornerFraction = 0.15f;
    }
    return style;
}

}  // namespace engine
