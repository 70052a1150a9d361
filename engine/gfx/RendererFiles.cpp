/*
 * Loads a renderer's files one part at a time, skipping each part whose path is empty, and can
 * bake the font's ASCII glyphs ahead of use.
 */
#include "engine/gfx/RendererFiles.h"

#include "engine/core/Log.h"

namespace engine {

RendererFiles RendererFiles::Read(const std::string& fontPath, const std::string& modelFolder,
                                  const std::string& pictureFolder) {
    RendererFiles files;
    if (!modelFolder.empty()) files.models = ModelLibrary::LoadFolder(modelFolder);
    if (fontPath.empty()) Log::Warning("font: no DejaVu Sans found (fonts-dejavu-core); texts are not drawn");
    else files.font = FontAtlas::Load(fontPath);
    if (!pictureFolder.empty()) {
        files.pictures = PictureBook::Load(pictureFolder);
        files.hasPictures = true;
        // The atlas path comes from the picture book, so the pictures must be loaded first.
        files.icons = IconAtlas::Read(files.pictures.AtlasPath());
    }
    return files;
}

void RendererFiles::BakeAsciiGlyphs() {
    if (!font) return;
    for (char32_t c = U' '; c <= U'~'; ++c) font->GlyphFor(c);
}

}  // namespace engine
