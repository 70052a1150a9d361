#include "engine/tween/ScrambleText.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"

namespace engine {
namespace {

// The next piece of `text` at `at`: a whole tag "<...>" or one visible character (a whole
// UTF-8 sequence, cut short at the end of the text).
std::size_t PieceLength(const std::string& text, std::size_t at, bool& isTag) {
    isTag = false;
    if (text[at] == '<') {
        const std::size_t close = text.find('>', at);
        if (close != std::string::npos) {
            isTag = true;
            return close - at + 1;
        }
    }
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    return std::min(length, text.size() - at);
}

}  // namespace

TextReveal::TextReveal(std::string text) : text_(std::move(text)) {
    bool isTag = false;
    for (std::size_t at = 0; at < text_.size();) {
        const std::size_t length = PieceLength(text_, at, isTag);
        const bool space = !isTag && length == 1 && text_[at] == ' ';
        pieces_.push_back({at, length, isTag, space});
        if (!isTag) ++visible_;
        at += length;
    }
    scratch_.resize(text_.size());
    shown_.reserve(text_.size());
}

const std::string& TextReveal::At(float progress) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const int revealed = progress >= 1.0f ? visible_ : static_cast<int>(std::floor(progress * static_cast<float>(visible_)));
    // Written byte by byte into a buffer as long as the text (a scrambled character is one
    // byte, never more than the one it hides), then taken over in one copy.
    char* out = scratch_.data();
    int index = 0;
    for (const Piece& piece : pieces_) {
        if (piece.kept || index++ < revealed || piece.space) {
            for (std::size_t i = 0; i < piece.length; ++i) *out++ = text_[piece.at + i];
        } else {
            *out++ = Alphabet[VisualRandom::Range(0, static_cast<int>(sizeof(Alphabet) - 1))];
        }
    }
    shown_.assign(scratch_.data(), static_cast<std::size_t>(out - scratch_.data()));
    return shown_;
}

std::string ScrambledReveal(const std::string& text, float progress) { return TextReveal(text).At(progress); }

}  // namespace engine
