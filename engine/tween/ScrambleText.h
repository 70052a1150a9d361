#pragma once
#include <string>

namespace engine {

/// The text of a scrambled reveal at `progress` (0..1): the first part of `text`'s visible
/// characters as they are, the rest replaced by random letters and digits from the visual
/// generator (never the game's: a reveal's length must not change play). Rich-text tags (<...>) pass through whole and do not count as characters;
/// UTF-8 sequences count as one character.
std::string ScrambledReveal(const std::string& text, float progress);

}  // namespace engine
