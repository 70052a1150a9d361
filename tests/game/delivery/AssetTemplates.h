#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/DataTemplate.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

namespace asset_templates {

/// The game's template files `names` (without ".json") from assets/templates, loaded as
/// the game loads them; every fault fails the test. The templates build components through
/// the registry, which lives as long as they do.
struct Library {
    explicit Library(const std::vector<std::string>& names) {
        RegisterGameComponents(registry);
        std::vector<std::string> files;
        for (const std::string& name : names)
            files.push_back(std::string(PIZZERIA_SOURCE_DIR) + "/assets/templates/" + name + ".json");
        std::vector<engine::LoadError> errors;
        templates = engine::TemplateLibrary::LoadFiles(files, registry, errors);
        for (const engine::LoadError& error : errors) ADD_FAILURE() << error.file << " " << error.jsonPath << ": " << error.message;
    }
    std::shared_ptr<const engine::DataTemplate> Find(const std::string& name) const {
        auto found = templates->Find(name);
        EXPECT_TRUE(found) << name;
        return found;
    }

    engine::ComponentRegistry registry;
    std::shared_ptr<const engine::TemplateLibrary> templates;
};

}  // namespace asset_templates
