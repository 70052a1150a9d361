#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

/// The prices of a level's purchasable spots as its scene file sets them, read and changed
/// in the file's JSON (the level designer's view: what `Cost` says, not what a run paid).
/// A spot is the scene's own node of that name, at any depth, holding a SpaceController
/// itself or instancing a template whose root holds one; its price is the `Cost` the scene
/// sets, else the template's, else the component's default.
class SpotPrices {
public:
    using Json = nlohmann::ordered_json;

    /// `templateFolder` is the game's template folder (for the prices templates set).
    SpotPrices(Json& scene, const std::string& templateFolder) : scene_(scene), templateFolder_(templateFolder) {}

    /// The spot's price; false with `why` when there is no such spot, more than one, or it
    /// is a free spot (a rewarded ad unlocks it: it has no price).
    bool Read(const std::string& spot, int& price, std::string& why);
    /// Sets the spot's price in the scene (adding the override where the scene had none).
    /// The spot must have been read without fault.
    void Write(const std::string& spot, int price);

private:
    struct Found {
        Json* node = nullptr;
        int count = 0;
    };
    Found Find(const std::string& spot);
    const Json* TemplateRoot(const std::string& name);
    static Json* Controller(Json& components);

    Json& scene_;
    std::string templateFolder_;
    std::map<std::string, Json> templates_;
    bool templatesRead_ = false;
};
