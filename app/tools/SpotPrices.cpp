/*
 * Works out what a spot costs by layering JSON sources, and changes the price only in the scene's
 * own JSON. Read finds the one node of that name, starts from the component's default and lets the
 * template's fields and then the instance's overrides replace it. Template files are loaded on
 * first need and kept for later lookups. Write looks the node up again and relies on an earlier
 * successful Read, since it does not test what it finds.
 */
#include "app/tools/SpotPrices.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/economy/SpaceController.h"

namespace {

constexpr const char* ControllerType = "SpaceController";

// Fields as a scene writes them: a value from `fields`, else `fallback`.
int IntField(const nlohmann::ordered_json& fields, const char* name, int fallback) {
    // Callers pass the value reached so far as `fallback`, so a missing or non-integer field
    // leaves the earlier layer's value standing.
    auto value = fields.find(name);
    return value != fields.end() && value->is_number_integer() ? value->get<int>() : fallback;
}

bool IsFree(const nlohmann::ordered_json& fields, bool fallback) {
    // Text other than "Free" turns an inherited free spot into a paid one; a missing field keeps
    // what was inherited.
    auto value = fields.find("earnType");
    return value != fields.end() && value->is_string() ? value->get<std::string>() == "Free" : fallback;
}

// An instance's override of the spot's own controller (an override may also name a node
// of the template by its path; the root is the empty path).
bool OnRoot(const nlohmann::ordered_json& entry) {
    return entry.value("component", "") == ControllerType && entry.value("node", "").empty();
}

}  // namespace

// The result points into `components`, so it is good only while that array lives and is not
// resized.
SpotPrices::Json* SpotPrices::Controller(Json& components) {
    if (!components.is_array()) return nullptr;
    for (Json& component : components) {
        if (component.value("type", "") == ControllerType) return &component;
    }
    return nullptr;
}

const SpotPrices::Json* SpotPrices::TemplateRoot(const std::string& name) {
    if (!templatesRead_) {
        // Set before reading, so a folder that cannot be opened is not tried again on each lookup.
        templatesRead_ = true;
        std::error_code failure;
        for (std::filesystem::directory_iterator entry(templateFolder_, failure), end; !failure && entry != end;
             entry.increment(failure)) {
            if (entry->path().extension() != ".json") continue;
            std::ifstream file(entry->path(), std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            // With exceptions off, malformed text gives a discarded value, which is not an object,
            // so the file is skipped.
            Json document = Json::parse(text.str(), nullptr, false);
            if (document.is_object() && document.value("type", "") == "template" && document.contains("root"))
                templates_[document.value("name", entry->path().stem().string())] = std::move(document["root"]);
        }
    }
    auto found = templates_.find(name);
    return found == templates_.end() ? nullptr : &found->second;
}

// Keeps the first match but counts on through the whole tree, so that Read can refuse an ambiguous
// name.
SpotPrices::Found SpotPrices::Find(const std::string& spot) {
    Found found;
    std::function<void(Json&)> visit = [&](Json& nodes) {
        if (!nodes.is_array()) return;
        for (Json& node : nodes) {
            if (!node.is_object()) continue;
            if (node.value("name", "") == spot) {
                if (!found.node) found.node = &node;
                ++found.count;
            }
            if (auto children = node.find("children"); children != node.end()) visit(*children);
        }
    };
    visit(scene_["nodes"]);
    return found;
}

bool SpotPrices::Read(const std::string& spot, int& price, std::string& why) {
    const Found found = Find(spot);
    if (found.count != 1) {
        why = found.count == 0 ? "no node \"" + spot + "\" in the scene" : std::to_string(found.count) + " nodes are \"" + spot + "\"";
        return false;
    }
    Json& node = *found.node;
    // With a template `Cost` of 300 and an override of 500, the price goes from the default to 300
    // and then to 500; without the override it stays 300.
    price = SpaceController{}.Cost;
    bool free = false;
    bool isSpot = false;
    // The template's fields first, then what the scene sets over them.
    if (auto instance = node.find("instance"); instance != node.end() && instance->is_string()) {
        if (const Json* root = TemplateRoot(instance->get<std::string>()); root && root->contains("components")) {
            // A copy, because Controller takes a mutable array and the cached template is const;
            // `controller` points into this copy and must not outlive the block.
            Json components = (*root)["components"];
            if (const Json* controller = Controller(components)) {
                isSpot = true;
                const Json fields = controller->value("fields", Json::object());
                price = IntField(fields, "Cost", price);
                free = IsFree(fields, free);
            }
        }
        if (auto overrides = node.find("overrides"); overrides != node.end() && overrides->is_array()) {
            for (const Json& entry : *overrides) {
                if (!OnRoot(entry)) continue;
                const Json fields = entry.value("fields", Json::object());
                price = IntField(fields, "Cost", price);
                free = IsFree(fields, free);
            }
        }
    } else if (auto components = node.find("components"); components != node.end()) {
        if (const Json* controller = Controller(*components)) {
            isSpot = true;
            const Json fields = controller->value("fields", Json::object());
            price = IntField(fields, "Cost", price);
            free = IsFree(fields, free);
        }
    }
    if (!isSpot) {
        why = "\"" + spot + "\" is not a purchasable spot (it has no " + ControllerType + ")";
        return false;
    }
    if (free) {
        why = "\"" + spot + "\" is a free spot: a rewarded ad unlocks it, it has no price";
        return false;
    }
    return true;
}

void SpotPrices::Write(const std::string& spot, int price) {
    Json& node = *Find(spot).node;
    if (!node.contains("instance")) {
        (*Controller(node["components"]))["fields"]["Cost"] = price;
        return;
    }
    Json& overrides = node["overrides"];
    if (!overrides.is_array()) overrides = Json::array();
    for (Json& entry : overrides) {
        if (OnRoot(entry)) {
            entry["fields"]["Cost"] = price;
            return;
        }
    }
    // No "node" key is written: OnRoot takes its absence as the root, so the next Read picks this
    // entry up.
    overrides.push_back(Json{{"component", ControllerType}, {"fields", Json{{"Cost", price}}}});
}
