#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// A TrueType font (DejaVu Sans) baked glyph by glyph, on first use, as signed distance
/// fields into one single-channel atlas, so that one bake serves every size and an
/// outline costs nothing. Distances: 0.5 on the outline, rising inwards, DistancePerPixel
/// per atlas pixel. Metrics are in pixels of the bake size (BakePixels letter height).
class FontAtlas {
public:
    static constexpr float BakePixels = 40.0f;
    /// Distance field reach outside the outline, atlas pixels.
    static constexpr int Padding = 6;
    /// Change of the stored distance (0..1) per atlas pixel.
    static constexpr float DistancePerPixel = 128.0f / Padding / 255.0f;
    static constexpr int AtlasSize = 1024;

    /// One glyph: where it is in the atlas and where it sits relative to the pen on the
    /// baseline (pixels at the bake size, y up).
    struct Glyph {
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        float advance = 0.0f;
        /// False for blanks (a space), which only advance the pen.
        bool drawn = false;
    };

    /// Reads a .ttf file; nullptr, with a log line, when it cannot be read or parsed.
    static std::unique_ptr<FontAtlas> Load(const std::string& path);
    /// The game's font: $PIZZERIA_FONT if set, else DejaVu Sans Bold, else DejaVu Sans from
    /// Debian's fonts-dejavu-core. Empty when none exists.
    static std::string DefaultFontPath();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The glyph of `codepoint`, baked now if it is new; a codepoint the font lacks gives
    /// the glyph of '?'. Stays valid as long as the atlas.
    const Glyph& GlyphFor(char32_t codepoint);
    /// Extra advance between two glyphs, bake pixels (usually negative or 0).
    float Kerning(char32_t left, char32_t right) const;
    /// Above the baseline to the top of the tallest letters; descent is below (negative).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    /// Height of capital letters above the baseline.
    float CapHeight() const { return capHeight_; }

    /// The atlas, AtlasSize x AtlasSize bytes, row 0 at the top.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// Rows changed since the last ClearDirty, [first, last); empty when first >= last.
    int DirtyFirstRow() const { return dirtyFirst_; }
    int DirtyLastRow() const { return dirtyLast_; }
    void ClearDirty();
    /// Codepoints looked up so far (baked, blank or missing).
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    struct Font;
    explicit FontAtlas(std::unique_ptr<Font> font);
    Glyph Bake(char32_t codepoint);

    std::unique_ptr<Font> font_;
    float scale_ = 1.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    float capHeight_ = 0.0f;
    std::map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    // Shelf packing: glyphs fill rows left to right; a row is as tall as its tallest glyph.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyFirst_ = 0;
    int dirtyLast_ = 0;
};

/// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
