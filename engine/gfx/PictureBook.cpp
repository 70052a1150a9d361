/*
 * Loads the icon atlas layout and the picture styles from two JSON files, then answers lookups by
 * picture name or icon cell. Load reads the icons first, because picture entries name their icons
 * and are resolved to cell numbers as they are read. After that the book is only read, and StyleOf
 * falls back to a shared style for names without an entry.
 */
#include "engine/gfx/PictureBook.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

bool ReadJson(const std::string& path, Json& out) {
    std::ifstream file(path);
    if (!file) {
        Log::Warning("pictures: cannot open " + path + "; pictures are drawn as plain shapes");
        return false;
    }
    // The false turns exceptions off: a syntax error gives a discarded value, which the next line
    // catches.
    out = Json::parse(file, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        Log::Warning("pictures: " + path + " is not a JSON object; pictures are drawn as plain shapes");
        return false;
    }
    return true;
}

// Reads "#RRGGBB" into 0..1 channels with alpha 1; "#FF8000" gives 1, 0.502, 0. Text of another
// length or without the "#" sets `ok` to false and gives all zeros.
glm::vec4 HexColour(const std::string& text, bool& ok) {
    ok = text.size() == 7 && text[0] == '#';
    if (!ok) return glm::vec4(0.0f);
    const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
    return {((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

PictureBook PictureBook::Load(const std::string& folder) {
    PictureBook book;
    // Set before any file is read, so it still holds when pictures.json is unusable or has no
    // "otherwise" entry.
    book.otherwise_.shape = UiShape::Rounded;
    book.otherwise_.cornerFraction = 0.15f;
    Json icons;
    if (ReadJson(folder + "/icons.json", icons)) {
        // At least 1, since IconRect divides by both counts.
        book.columns_ = std::max(1, icons.value("columns", 1));
        book.rows_ = std::max(1, icons.value("rows", 1));
        const Json names = icons.value("icons", Json::array());
        for (const Json& name : names)
            if (name.is_string()) book.icons_.push_back(name.get<std::string>());
        book.atlasPath_ = folder + "/" + icons.value("image", std::string("icons.png"));
    }
    Json pictures;
    if (!ReadJson(folder + "/pictures.json", pictures)) return book;
    // Builds one style, with a default for each missing key. An entry that is not an object gives
    // a plain PictureStyle. The icon lookup needs book.icons_ to be filled already.
    const auto read = [&book](const std::string& name, const Json& entry) {
        PictureStyle style;
        if (!entry.is_object()) {
            Log::Warning("pictures: \"" + name + "\" is not an object");
            return style;
        }
        const std::string shape = entry.value("shape", std::string("Rounded"));
        // An unknown shape is logged and leaves the shape PictureStyle starts with.
        if (shape == "Rect") style.shape = UiShape::Rect;
        else if (shape == "Rounded") style.shape = UiShape::Rounded;
        else if (shape == "Ellipse") style.shape = UiShape::Ellipse;
        else Log::Warning("pictures: \"" + name + "\" has the unknown shape \"" + shape + "\" (Rect, Rounded, Ellipse)");
        style.cornerFraction = entry.value("corner", 0.0f);
        style.dropShadow = entry.value("shadow", false);
        style.plate = entry.value("plate", true);
        style.iconScale = entry.value("iconScale", 0.7f);
        const std::string toggle = entry.value("switch", std::string());
        if (toggle == "on") style.toggle = PictureStyle::Switch::On;
        else if (toggle == "off") style.toggle = PictureStyle::Switch::Off;
        else if (!toggle.empty()) Log::Warning("pictures: \"" + name + "\" has the unknown switch \"" + toggle + "\" (on, off)");
        if (entry.contains("colour")) {
            bool ok = false;
            style.defaultColour = HexColour(entry.value("colour", std::string()), ok);
            if (!ok) Log::Warning("pictures: \"" + name + "\" has a colour that is not #RRGGBB");
        }
        if (entry.contains("icon")) {
            const std::string icon = entry.value("icon", std::string());
            // An unknown name leaves -1, the value for no icon.
            style.icon = book.FindIcon(icon);
            if (style.icon < 0) Log::Warning("pictures: \"" + name + "\" names the unknown icon \"" + icon + "\"");
        }
        return style;
    };
    // Replaces the built-in fallback as a whole: an entry without "corner" gets 0, not the 0.15
    // set above.
    if (pictures.contains("otherwise")) book.otherwise_ = read("otherwise", pictures["otherwise"]);
    if (pictures.contains("houseAd") && pictures["houseAd"].is_object()) {
        const Json& ad = pictures["houseAd"];
        book.house_.icon = book.FindIcon(ad.value("icon", std::string()));
        book.house_.banner = ad.value("banner", std::string());
        // The title decides whether there is an advertisement: House() returns null while it is
        // empty.
        book.house_.title = ad.value("title", std::string());
        book.house_.line = ad.value("line", std::string());
        bool ok = false;
        const glm::vec4 colour = HexColour(ad.value("colour", std::string()), ok);
        // Without a usable colour the one HouseAd starts with stays.
        if (ok) book.house_.colour = colour;
    }
    // Kept in a variable because items() only refers to the object, which has to outlive the loop.
    const Json entries = pictures.value("pictures", Json::object());
    for (const auto& [name, entry] : entries.items()) book.styles_[name] = read(name, entry);
    return book;
}

// The reference points into the book and is valid only as long as the book is neither destroyed
// nor changed.
const PictureStyle& PictureBook::StyleOf(const std::string& picture) const {
    if (picture.empty()) return blank_;
    const auto found = styles_.find(picture);
    return found == styles_.end() ? otherwise_ : found->second;
}

// Cells count from 0, left to right and then down. With 4 columns and 2 rows, icon 6 is column 2,
// row 1: uvMin (0.5, 0.5), uvMax (0.75, 1). The -1 of FindIcon is not a cell, so callers must rule
// it out first.
void PictureBook::IconRect(int icon, glm::vec2& uvMin, glm::vec2& uvMax) const {
    const glm::vec2 cell(1.0f / static_cast<float>(columns_), 1.0f / static_cast<float>(rows_));
    uvMin = glm::vec2(static_cast<float>(icon % columns_), static_cast<float>(icon / columns_)) * cell;
    uvMax = uvMin + cell;
}

// The position in the list is the cell number; of two equal names the first is found.
int PictureBook::FindIcon(const std::string& name) const {
    for (std::size_t i = 0; i < icons_.size(); ++i)
        if (icons_[i] == name) return static_cast<int>(i);
    return -1;
}

// In alphabetical order, as the map keeps them; the "otherwise" style is not among them.
std::vector<std::string> PictureBook::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : styles_) names.push_back(entry.first);
    return names;
}

}  // namespace engine
