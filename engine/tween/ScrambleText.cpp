#include "engine/tween/ScrambleText.h"

#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

struct Piece {
    std::string text;
    bool isTag;
};

std::vector<Piece> Split(const std::string& text) {
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                pieces.push_back({text.substr(i, close - i + 1), true});
                i = close + 1;
                continue;
            }
        }
        // One visible character: a whole UTF-8 sequence.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        pieces.push_back({text.substr(i, length), false});
        i += length;
    }
    return pieces;
}

}  // namespace

std::string ScrambledReveal(const std::string& text, float progress) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::vector<Piece> pieces = Split(text);
    int visible = 0;
    for (const Piece& piece : pieces) visible += piece.isTag ? 0 : 1;
    const int revealed = progress >= 1.0f ? visible : static_cast<int>(std::floor(progress * static_cast<float>(visible)));

    std::string out;
    out.reserve(text.size());
    int index = 0;
    for (const Piece& piece : pieces) {
        if (piece.isTag) {
            out += piece.text;
        } else if (index++ < revealed || piece.text == " ") {
            out += piece.text;
        } else {
            out += Alphabet[VisualRandom::Range(0, static_cast<int>(sizeof(Alphabet) - 1))];
        }
    }
    return out;
}

}  // namespace engine
