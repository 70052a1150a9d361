/*
 * Loads a TrueType font and turns its glyphs into distance fields as text asks for them. Load
 * checks the font data before an atlas is constructed, and the constructor derives the scale and
 * line metrics that later bakes rely on. GlyphFor looks in the cache and otherwise has Bake render
 * the glyph, pack it into the shared pixel buffer and widen the range of dirty rows. DecodeUtf8
 * stands apart and turns text into the codepoints GlyphFor takes.
 */
#include "engine/gfx/FontAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

// The font info keeps pointing into the file's bytes, so the two live together and the data must
// not change after stbtt_InitFont.
struct FontAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("font: cannot read " + path);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file skips the library call, which would read the header bytes. Index 0 picks the
    // first font of a collection.
    const int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        Log::Error("font: not a TrueType font: " + path);
        return nullptr;
    }
    return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(font)));
}

std::string FontAtlas::DefaultFontPath() {
    // A variable that is set but empty counts as unset. The chosen path is not tested here, so a
    // wrong one shows up as a failure in Load.
    if (const char* chosen = std::getenv("PIZZERIA_FONT"); chosen && *chosen) return chosen;
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (std::ifstream(candidate).good()) return candidate;
    }
    return {};
}

FontAtlas::FontAtlas(std::unique_ptr<Font> font) : font_(std::move(font)), pixels_(AtlasSize * AtlasSize, 0) {
    // This scale makes ascent minus descent equal to BakePixels; all font units below are
    // multiplied by it.
    scale_ = stbtt_ScaleForPixelHeight(&font_->info, BakePixels);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    lineGap_ = static_cast<float>(lineGap) * scale_;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // Capital height is the top of the letter H; without an outline for it, three quarters of the
    // ascent stand in.
    capHeight_ = stbtt_GetCodepointBox(&font_->info, 'H', &x0, &y0, &x1, &y1) ? static_cast<float>(y1) * scale_
                                                                                 : ascent_ * 0.75f;
}

// Defined here because destroying the unique_ptr needs the complete Font type, which the header
// only declares.
FontAtlas::~FontAtlas() = default;

void FontAtlas::ClearDirty() {
    dirtyFirst_ = 0;
    dirtyLast_ = 0;
}

// References stay valid because map nodes do not move when others are added.
const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t codepoint) {
    if (auto found = glyphs_.find(codepoint); found != glyphs_.end()) return found->second;
    // Leaving out '?' ends the recursion when the font lacks that glyph as well. The fallback is
    // stored under the missing codepoint, so the next lookup finds it directly.
    if (codepoint != '?' && stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codepoint)) == 0) {
        const Glyph fallback = GlyphFor('?');
        return glyphs_.emplace(codepoint, fallback).first->second;
    }
    return glyphs_.emplace(codepoint, Bake(codepoint)).first->second;
}

FontAtlas::Glyph FontAtlas::Bake(char32_t codepoint) {
    Glyph glyph;
    const int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codepoint));
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&font_->info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale_;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    // The outline is stored as 128 and the value falls by 128 / 6 per pixel outwards, so 3 pixels
    // outside gives 64 and the field reaches 0 at the padding's edge.
    unsigned char* field = stbtt_GetGlyphSDF(&font_->info, scale_, index, Padding, 128, 128.0f / Padding, &width, &height,
                                             &xOffset, &yOffset);
    if (!field) return glyph;  // a blank: nothing to draw
    // A glyph that would cross the right edge starts a new shelf: at x 1000, a width of 30 reaches
    // 1030, past 1024. The extra pixel keeps shelves apart.
    if (shelfX_ + width > AtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > AtlasSize || width > AtlasSize) {
        // Hundreds of distinct glyphs fit; running out means text in a script we do not
        // expect, which then shows as blanks rather than corrupting the atlas.
        Log::Warning("font: atlas full, glyph U+" + std::to_string(static_cast<unsigned>(codepoint)) + " not drawn");
        stbtt_FreeSDF(field, nullptr);
        // The advance is already set, so the pen still moves. GlyphFor caches this result, so the
        // warning comes once per codepoint.
        return glyph;
    }
    for (int row = 0; row < height; ++row) {
        std::copy_n(field + row * width, width, pixels_.begin() + (shelfY_ + row) * AtlasSize + shelfX_);
    }
    stbtt_FreeSDF(field, nullptr);
    // An empty range is replaced, not merged, since taking the minimum with its 0 would always
    // stretch it to the top row.
    if (dirtyFirst_ >= dirtyLast_) {
        dirtyFirst_ = shelfY_;
        dirtyLast_ = shelfY_ + height;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, shelfY_);
        dirtyLast_ = std::max(dirtyLast_, shelfY_ + height);
    }
    const float inverse = 1.0f / AtlasSize;
    // Atlas row 0 is the top, and so is the glyph bitmap's: v grows downwards.
    glyph.uvMin = {static_cast<float>(shelfX_) * inverse, static_cast<float>(shelfY_ + height) * inverse};
    glyph.uvMax = {static_cast<float>(shelfX_ + width) * inverse, static_cast<float>(shelfY_) * inverse};
    // The library measures from the baseline down to the bitmap's top. An offset of -30 with
    // height 36 puts the lower edge at -6, six pixels below the baseline.
    glyph.offset = {static_cast<float>(xOffset), -static_cast<float>(yOffset + height)};
    glyph.size = {static_cast<float>(width), static_cast<float>(height)};
    glyph.drawn = true;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return glyph;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(left), static_cast<int>(right))) *
           scale_;
}

// The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9 starts with 3
// and becomes (3 << 6) | 0x29, which is U+00E9.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            // Past the end a 0 is read, which fails the continuation test, so a sequence cut short
            // counts as malformed.
            const auto next = at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
