#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// A scrambled reveal of a text: at a progress (0..1), the first part of its visible
/// characters as they are, the rest replaced by random letters and digits from the visual
/// generator (never the game's: a reveal's length must not change play). Rich-text tags
/// (<...>) pass through whole and do not count as characters; UTF-8 sequences count as one
/// character; spaces stay spaces. The text is split into its pieces once and shown into a
/// buffer of its own: a tween shows it every frame, each time with new random letters.
class TextReveal {
public:
    explicit TextReveal(std::string text);

    /// The text shown at `progress`; valid until the next call.
    const std::string& At(float progress);

private:
    struct Piece {
        std::size_t at;
        std::size_t length;
        bool kept;   // a tag: not counted, never scrambled
        bool space;  // a character shown as it is even while hidden
    };

    std::string text_;
    std::vector<Piece> pieces_;
    int visible_ = 0;
    std::string scratch_;
    std::string shown_;
};

/// TextReveal(text).At(progress), for a single look.
std::string ScrambledReveal(const std::string& text, float progress);

}  // namespace engine
