// What the page's tests and measurements ask the running game (tests/web): its state
// as JSON, and the preference store driven through the game's own store. Exported to
// the page's JavaScript as Module._PizzeriaStatus and the like.
#include <emscripten/emscripten.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "WebGame.h"
#include "app/play/ButtonCentre.h"
#include "engine/data/SceneLoader.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/MoreApps.h"
#include "game/ui/UIManager.h"

extern "C" {

/// What the page's tests read: the scene, play state, the chef's place, the money total,
/// the unlocked spots, the last frame's costs and where the level button is on the page
/// (CSS pixels). The text
/// stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* PizzeriaStatus() {
    static std::string text;
    nlohmann::json status;
    status["frames"] = webGame ? webGame->frames : 0;
    if (!webGame) return (text = status.dump()).c_str();
    engine::World& world = webGame->session->GetWorld();
    status["scene"] = webGame->session->Loader().ActiveSceneBuildIndex();
    status["gameSeconds"] = world.GetTime().gameTime;
    status["playing"] = GameManager::Instance && GameManager::Instance->GameState == GAME_STATE::Start;
    status["persistent"] = webGame->session->Prefs().IsPersistent();
    if (const Player* chef = world.FindObjectOfType<Player>()) {
        const glm::vec3 at = chef->GetNode()->Position();
        status["chef"] = {at.x, at.y, at.z};
    }
    status["money"] = webGame->session->Prefs().GetInt("TotalMoney", 0);
    // The last frame's CPU costs in WebAssembly, milliseconds: the game's step, gathering
    // what to draw, and handing it to WebGL (the GPU's own time is not in these).
    status["stepMs"] = webGame->frame->StepMilliseconds();
    status["prepareMs"] = webGame->renderer->LastFrame().prepareMilliseconds;
    status["submitMs"] = webGame->renderer->LastFrame().submitMilliseconds;
    int unlocks = 0;
    for (const auto& [key, value] : webGame->session->Prefs().Snapshot()) {
        if (value.kind == engine::PreferenceValue::Kind::Text && value.text == "Enble") ++unlocks;
    }
    status["unlocks"] = unlocks;
    const engine::Viewport viewport = webGame->frame->Viewport();
    const double scale = webGame->screen->Scale();
    const glm::ivec2 buffer = webGame->screen->Framebuffer();
    auto toPage = [&](glm::vec2 at) {
        return nlohmann::json::array({(viewport.x + at.x) / scale, (buffer.y - (viewport.y + at.y)) / scale});
    };
    status["column"] = {viewport.x / scale, viewport.y / scale, viewport.width / scale, viewport.height / scale};
    status["buffer"] = {buffer.x, buffer.y};
    if (UIManager* ui = UIManager::Instance.Get()) {
        if (const engine::Button* level1 = ui->Lvl1Select.Get()) status["level1Button"] = toPage(ButtonCentre(*level1));
    }
    if (const MoreApps* more = world.FindObjectOfType<MoreApps>()) {
        if (const auto* button = more->GetNode()->GetComponent<engine::Button>()) {
            status["moreGamesButton"] = toPage(ButtonCentre(*button));
        }
    }
    return (text = status.dump()).c_str();
}

/// Applies frames of store changes to the game's store, each frame committed as the game
/// commits one: [[["int", key, value], ["text", key, text], ["delete", key],
/// ["deleteAll"]], ...]. For the browser tests of the store's behaviours; returns an
/// empty text, or what was wrong with the script.
EMSCRIPTEN_KEEPALIVE const char* PizzeriaStoreApply(const char* script) {
    static std::string error;
    error.clear();
    if (!webGame || !webGame->session) return (error = "the game has not started").c_str();
    engine::PreferenceStore& store = webGame->session->Prefs();
    const nlohmann::json frames = nlohmann::json::parse(script, nullptr, false);
    if (!frames.is_array()) return (error = "not a JSON array of frames").c_str();
    for (const nlohmann::json& frame : frames) {
        for (const nlohmann::json& change : frame) {
            const std::string operation = change.is_array() && !change.empty() && change[0].is_string() ? change[0] : "";
            if (operation == "deleteAll") store.DeleteAll();
            else if (change.size() < 2 || !change[1].is_string()) return (error = "no key in " + change.dump()).c_str();
            else if (operation == "delete") store.DeleteKey(change[1].get<std::string>());
            else if (operation == "int" && change.size() == 3 && change[2].is_number_integer())
                store.SetInt(change[1].get<std::string>(), change[2].get<int>());
            else if (operation == "text" && change.size() == 3 && change[2].is_string())
                store.SetString(change[1].get<std::string>(), change[2].get<std::string>());
            else return (error = "not a change: " + change.dump()).c_str();
        }
        store.CommitFrame();
    }
    return error.c_str();
}

/// The values under a JSON array of keys, as a JSON object (null for a missing key).
EMSCRIPTEN_KEEPALIVE const char* PizzeriaStoreRead(const char* keys) {
    static std::string text;
    nlohmann::json values = nlohmann::json::object();
    const nlohmann::json names = nlohmann::json::parse(keys, nullptr, false);
    if (!webGame || !webGame->session || !names.is_array()) return (text = "null").c_str();
    std::map<std::string, engine::PreferenceValue> stored;
    for (auto& [key, value] : webGame->session->Prefs().Snapshot()) stored.emplace(key, std::move(value));
    for (const nlohmann::json& name : names) {
        if (!name.is_string()) continue;
        const auto found = stored.find(name.get<std::string>());
        nlohmann::json& value = values[name.get<std::string>()];
        if (found == stored.end()) continue;
        if (found->second.kind == engine::PreferenceValue::Kind::Int) value = found->second.intValue;
        else value = found->second.text;
    }
    return (text = values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)).c_str();
}

}  // extern "C"
