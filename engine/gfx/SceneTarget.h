#pragma once
#include <memory>
#include <string>

#include "engine/gfx/Viewport.h"

namespace engine {

/// A multisampled framebuffer of the renderer's own for the 3D view, for a context whose
/// own framebuffer has no samples: the view is drawn into it, then its samples are
/// averaged into the framebuffer the frame goes to, and the screens are drawn over that
/// without samples (their quads are smoothed by their shader). A window without samples
/// opens far faster under software GL, and the frames without a 3D view (the home screen)
/// never pay for one. Desktop OpenGL only (the resolve reads a multisampled texture, which
/// OpenGL ES 3.0 has not); the browser antialiases its canvas instead.
class SceneTarget {
public:
    /// `samples` per pixel, at most what the driver allows; on failure not valid, with
    /// `error` saying why.
    SceneTarget(int samples, std::string& error);
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    bool Valid() const { return gl_ != nullptr; }
    int Samples() const { return samples_; }

    /// Binds it for drawing, `viewport`'s size at its origin (its storage is remade when
    /// the size changes), cleared to `clear` and the far depth. Remembers the framebuffer
    /// bound before, which Resolve draws into.
    void Begin(const Viewport& viewport, const float clear[4]);
    /// Averages its samples into `viewport` of the framebuffer bound before Begin and
    /// leaves that one bound, with no blending and no depth test.
    void Resolve(const Viewport& viewport);

private:
    // The GL objects, a pair of files per platform (SceneTargetWeb.cpp has none).
    struct Gl;
    int samples_ = 0;
    std::unique_ptr<Gl> gl_;
};

}  // namespace engine
