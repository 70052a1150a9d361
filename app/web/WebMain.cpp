// The game in a browser: WebGL 2 on the page's canvas, the frame loop on
// requestAnimationFrame (emscripten_set_main_loop; nothing may block the page's thread),
// touch and mouse through html5.h, progress in IndexedDB. Each animation frame runs the
// same ScreenFrame as the desktop window.
//
// Page options, from the query string: store=memory keeps preferences for the page's
// life only (what a browser without IndexedDB gets); config=URL fetches the remote
// configuration from URL (relative to the page) instead of the bundled file; autoplay=1
// lets the planner play through the finger, speed=N steps the game N times per drawn
// frame (demonstrations and tests that need progress quickly).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrowserScreen.h"
#include "app/autoplay/Autoplay.h"
#include "app/play/ButtonCentre.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/screen/ScreenFrame.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/gfx/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/MoreApps.h"
#include "game/ui/UIManager.h"

namespace {

// Where the page's data file puts the assets and the font (scripts/web).
constexpr const char* AssetsFolder = "/assets";
constexpr const char* FontPath = "/font.ttf";
// The IndexedDB database the page's loader has read.
constexpr const char* StoreName = "pizzeria";
// A stalled tab (a debugger, a slow phone) must not leap the game forward.
constexpr double MaxFrameDelta = 0.1;
constexpr double AutoplayDelta = 1.0 / 60.0;
constexpr int MaxSpeed = 32;

// clang-format off
EM_JS(int, PageOption, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    if (value === "memory") return 0;
    var number = parseInt(value, 10);
    return isNaN(number) ? -1 : number;
});

// The config option as an absolute link, or an empty text.
EM_JS(char*, PageConfigUrl, (), {
    var value = new URLSearchParams(location.search).get("config");
    if (!value) return 0;
    try {
        return allocateUTF8(new URL(value, location.href).href);
    } catch (e) {
        return 0;
    }
});

// Browsers start WebAudio suspended until the page is touched; the first touch or click
// resumes emscripten's OpenAL contexts.
EM_JS(void, ResumeAudioOnFirstTouch, (), {
    var resume = function () {
        if (typeof AL !== "undefined" && AL.contexts) {
            for (var id in AL.contexts) {
                var context = AL.contexts[id];
                if (context && context.audioCtx && context.audioCtx.state !== "running") context.audioCtx.resume();
            }
        }
        ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (type) {
            document.removeEventListener(type, resume, true);
        });
    };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (type) {
        document.addEventListener(type, resume, true);
    });
});

// html5.h has no pagehide: the page's last chance to save when it is closed or replaced.
EM_JS(void, ListenForPageHide, (), {
    window.addEventListener("pagehide", function () { Module._PizzeriaPageHidden(); });
});

EM_JS(void, TellPageFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// The loading screen says why the game cannot start, instead of loading for ever.
EM_JS(void, TellPageFailure, (const char* why), {
    if (Module.onFailure) Module.onFailure(UTF8ToString(why));
});
// clang-format on

struct WebGame {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<ScreenFrame> frame;
    std::unique_ptr<BrowserScreen> screen;
    std::optional<Autoplay> autoplay;
    Finger finger;
    int speed = 1;
    double previousMs = 0.0;
    long frames = 0;
    bool hidden = false;
};

WebGame* game = nullptr;

// Saves now: everything the game wrote reaches IndexedDB in one transaction.
void Save() {
    if (game && game->session) game->session->Prefs().CommitFrame();
}

void Pause() {
    if (game->hidden) return;
    game->hidden = true;
    // No step here: a page being closed or reloaded must not change progress after its
    // last frame, in a transaction that the unload may cut off. The game hears of the
    // focus change when it is shown again.
    game->session->GetWorld().SetFocus(false);
    Save();
    emscripten_pause_main_loop();
}

void Resume() {
    if (!game->hidden) return;
    game->hidden = false;
    game->previousMs = emscripten_get_now();
    emscripten_resume_main_loop();
}

void PlayByItself(engine::World& world) {
    if (!game->autoplay || !GameManager::Instance) return;
    engine::AdOverlay& ads = game->session->Platform().AdScreen();
    if (const auto shown = ads.FullScreen()) {
        if (shown->closeAvailable && (shown->kind != engine::AdKind::Rewarded || shown->rewardEarned)) ads.Close();
        return;
    }
    game->autoplay->Plan(world, game->finger);
    game->finger.HandTo(world.GetPointer());
}

void Frame() {
    const double now = emscripten_get_now();
    double delta = std::clamp((now - game->previousMs) / 1000.0, 0.0, MaxFrameDelta);
    game->previousMs = now;
    engine::World& world = game->session->GetWorld();
    if (game->autoplay) delta = AutoplayDelta;
    const ScreenInput input = game->screen->TakeInput();
    game->frame->Run(input, delta, [&] {
        // Extra steps of a sped-up run, each with its own planning, before the drawn one.
        for (int extra = 1; extra < game->speed; ++extra) {
            PlayByItself(world);
            game->session->Step(delta);
        }
        PlayByItself(world);
        return FrameCall::Go;
    });
    if (++game->frames == 1) TellPageFirstFrame();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void PizzeriaPageHidden() {
    if (game) Pause();
}

/// What the page's tests read: the scene, play state, the chef's place, the money total,
/// the unlocked spots, the last frame's costs and where the level button is on the page
/// (CSS pixels). The text
/// stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* PizzeriaStatus() {
    static std::string text;
    nlohmann::json status;
    status["frames"] = game ? game->frames : 0;
    if (!game) return (text = status.dump()).c_str();
    engine::World& world = game->session->GetWorld();
    status["scene"] = game->session->Loader().ActiveSceneBuildIndex();
    status["gameSeconds"] = world.GetTime().gameTime;
    status["playing"] = GameManager::Instance && GameManager::Instance->GameState == GAME_STATE::Start;
    status["persistent"] = game->session->Prefs().IsPersistent();
    if (const Player* chef = world.FindObjectOfType<Player>()) {
        const glm::vec3 at = chef->GetNode()->Position();
        status["chef"] = {at.x, at.y, at.z};
    }
    status["money"] = game->session->Prefs().GetInt("TotalMoney", 0);
    // The last frame's CPU costs in WebAssembly, milliseconds: the game's step, gathering
    // what to draw, and handing it to WebGL (the GPU's own time is not in these).
    status["stepMs"] = game->frame->StepMilliseconds();
    status["prepareMs"] = game->renderer->LastFrame().prepareMilliseconds;
    status["submitMs"] = game->renderer->LastFrame().submitMilliseconds;
    int unlocks = 0;
    for (const auto& [key, value] : game->session->Prefs().Snapshot()) {
        if (value.kind == engine::PreferenceValue::Kind::Text && value.text == "Enble") ++unlocks;
    }
    status["unlocks"] = unlocks;
    const engine::Viewport viewport = game->frame->Viewport();
    const double scale = game->screen->Scale();
    const glm::ivec2 buffer = game->screen->Framebuffer();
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
    if (!game || !game->session) return (error = "the game has not started").c_str();
    engine::PreferenceStore& store = game->session->Prefs();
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
    if (!game || !game->session || !names.is_array()) return (text = "null").c_str();
    std::map<std::string, engine::PreferenceValue> stored;
    for (auto& [key, value] : game->session->Prefs().Snapshot()) stored.emplace(key, std::move(value));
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

int main() {
    static WebGame web;
    game = &web;
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    RegisterGameComponents(registry);

    web.screen = std::make_unique<BrowserScreen>("#canvas", [](bool visible) {
        if (visible) Resume();
        else Pause();
    });
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.depth = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::Log::Error("web: this browser has no WebGL 2");
        TellPageFailure("This browser cannot show the game (no WebGL 2).");
        return 1;
    }
    std::string why;
    web.renderer = engine::Renderer::Create(why, FontPath);
    if (!web.renderer) {
        engine::Log::Error("web: the renderer cannot start: " + why);
        TellPageFailure("The game cannot draw in this browser.");
        return 1;
    }

    SessionSettings settings;
    settings.assetsFolder = AssetsFolder;
    settings.prefsPath = PageOption("store") == 0 ? std::string() : std::string(StoreName);
    settings.window = true;
    if (char* config = PageConfigUrl()) {
        settings.remoteConfigUrl = config;
        std::free(config);
    }
    const glm::ivec2 buffer = web.screen->TakeInput().framebuffer;
    settings.screenSize = {static_cast<float>(buffer.x), static_cast<float>(buffer.y)};
    web.session = std::make_unique<GameSession>(settings, registry);
    if (!web.session->Start()) {
        engine::Log::Error("web: the home scene could not be loaded");
        TellPageFailure("The game's data could not be read.");
        return 1;
    }
    web.frame = std::make_unique<ScreenFrame>(*web.renderer, web.session->GetWorld(), web.session->Platform().AdScreen());
    if (PageOption("autoplay") == 1) web.autoplay.emplace(1);
    web.speed = std::clamp(PageOption("speed"), 1, MaxSpeed);

    ResumeAudioOnFirstTouch();
    ListenForPageHide();
    web.previousMs = emscripten_get_now();
    // 0: at the display's rate, through requestAnimationFrame. main() returns; the runtime
    // stays for the callbacks.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
