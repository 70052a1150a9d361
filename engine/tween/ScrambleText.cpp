#include "engine/tween/ScrambleText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {
namespace {

// The next piece of `text` at `at`: a whole tag "<...>" or one visible character (a whole
// UTF-8 sequence, cut short at the end of the text). Read in place: a tween reveals its
// text every frame, and a list of pieces made each time cost more than the rest of it.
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

std::string ScrambledReveal(const std::string& text, float progress) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    bool isTag = false;
    int visible = 0;
    for (std::size_t at = 0; at < text.size();) {
        at += PieceLength(text, at, isTag);
        visible += isTag ? 0 : 1;
    }
    const int revealed = progress >= 1.0f ? visible : static_cast<int>(std::floor(progress * static_cast<float>(visible)));

    std::string out;
    out.reserve(text.size());
    int index = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PieceLength(text, at, isTag);
        if (isTag || index++ < revealed || (length == 1 && text[at] == ' ')) {
            out.append(text, at, length);
        } else {
            out += Alphabet[VisualRandom::Range(0, static_cast<int>(sizeof(Alphabet) - 1))];
        }
        at += length;
    }
    return out;
}

}  // namespace engine
