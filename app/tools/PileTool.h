#pragma once
#include <ostream>
#include <string>

#include "engine/scene/ComponentRegistry.h"

// The level designer's money-pile operations on a scene file: the file-based form of
// MoneyController's design-time filling and emptying. Both find the pile by its node path
// from the top of the scene ("Hall/Table 1/MoneyPile", names as the scene's own references
// use them), edit the JSON of the pile's note node (its first child), and write the file
// back only once the result passes check-scene (the rest of the file is kept, key order
// included, re-indented by two spaces). The pile and its note node must be nodes of the
// scene itself, not parts of a template instance. Templates come from the build list of the
// asset folder the scene lies in. Every fault is printed to `out` and leaves the file as it
// was.

/// Adds one note per 5 units of `amount`, rounded up (12 gives 3), after the notes already
/// there: instances of the pile's MoneyPrefab (the "Money" template when it names none) at
/// the pile's next grid slots, spaced by the note's drawn size. Returns 0 on success, 1 on
/// any fault.
int FillPile(const std::string& sceneFile, const std::string& pilePath, int amount,
             const engine::ComponentRegistry& registry, std::ostream& out);

/// Removes every child of the pile's note node. Returns 0 on success, 1 on any fault.
int CleanPile(const std::string& sceneFile, const std::string& pilePath, const engine::ComponentRegistry& registry,
              std::ostream& out);
