#pragma once
#include <memory>
#include <string>

#include "engine/gfx/FontAtlas.h"
#include "engine/gfx/IconAtlas.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/PictureBook.h"

namespace engine {

/// What a renderer reads from disk before it draws: the font, the models, the screens'
/// pictures and the icon image. Reading them needs no GL context, so a program may do it
/// on another thread while its window opens (what goes wrong is logged on that thread).
struct RendererFiles {
    /// Null without a font (no texts drawn).
    std::unique_ptr<FontAtlas> font;
    ModelLibrary models;
    PictureBook pictures;
    /// Whether a picture folder was given (without one the screens draw plain shapes).
    bool hasPictures = false;
    IconAtlas icons;

    /// Reads each part that has a path; a missing font is logged and leaves no texts, a
    /// missing model folder boxes, a missing picture folder plain shapes.
    static RendererFiles Read(const std::string& fontPath, const std::string& modelFolder,
                              const std::string& pictureFolder);
    /// Bakes the glyphs of printable ASCII now, which the first frames would otherwise do
    /// as their texts need them (for a reader with time to spare: a thread while the
    /// window opens).
    void BakeAsciiGlyphs();
};

}  // namespace engine
