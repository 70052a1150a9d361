#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/PictureStyle.h"

namespace engine {

/// The game's own advertisement, which the local ad network shows in its pieces (still
/// marked "Ad"): an icon of the atlas, a banner line, a title and a line under it, and the
/// colour of its banner.
struct HouseAd {
    int icon = -1;
    std::string banner;
    std::string title;
    std::string line;
    glm::vec4 colour{0.95f, 0.55f, 0.16f, 1.0f};
};

/// The screens' pictures as data: which plate and icon each picture name shows
/// (pictures.json) and where each icon lies in the icon atlas (icons.json, icons.png,
/// made by assets/art/icons.py). The engine knows no picture names of its own.
class PictureBook {
public:
    /// Reads `folder`/pictures.json and `folder`/icons.json. Faults (a missing file, an
    /// unknown shape or icon) are logged with what was wrong and leave the rest usable;
    /// a book that could not be read draws every picture as a rounded rectangle.
    static PictureBook Load(const std::string& folder);

    /// The style of `picture`: its entry, else the "otherwise" entry; the empty name is a
    /// plain rectangle.
    const PictureStyle& StyleOf(const std::string& picture) const;
    /// The texture rectangle of icon cell `icon` (0..1, y down as the image is stored).
    void IconRect(int icon, glm::vec2& uvMin, glm::vec2& uvMax) const;
    /// The atlas image's path, empty when there is none.
    const std::string& AtlasPath() const { return atlasPath_; }
    int IconCount() const { return static_cast<int>(icons_.size()); }
    /// The icon cell named `name`, or -1.
    int FindIcon(const std::string& name) const;
    /// Every picture name with an entry.
    std::vector<std::string> Names() const;
    /// The house advertisement, or null when the data has none.
    const HouseAd* House() const { return house_.title.empty() ? nullptr : &house_; }

private:
    std::map<std::string, PictureStyle> styles_;
    PictureStyle otherwise_;
    PictureStyle blank_;
    HouseAd house_;
    std::vector<std::string> icons_;
    std::string atlasPath_;
    int columns_ = 1;
    int rows_ = 1;
};

}  // namespace engine
