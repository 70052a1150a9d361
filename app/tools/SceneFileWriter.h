#pragma once
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"

/// Writes a scene document over `file` the way scene files are written by hand (an object
/// or array on one line when it fits in 120 columns, else one member per line, two spaces
/// deeper; key order kept), through a temporary file beside it that must pass check-scene
/// before it takes the file's place. A file outside any asset folder is checked against the
/// templates of `assetFolder` (empty: its own folder's, as check-scene finds them). On any
/// fault prints "<command>: ..." and the check's findings to `out`, leaves `file` as it
/// was and returns false.
bool WriteCheckedScene(const nlohmann::ordered_json& document, const std::string& file, const std::string& assetFolder,
                       const engine::ComponentRegistry& registry, const char* command, std::ostream& out);
