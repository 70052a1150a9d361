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
#include <cstdlib>
#include <string>

#include "BrowserScreen.h"
#include "WebGame.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/core/GameManager.h"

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

// Saves now: everything the game wrote reaches IndexedDB in one transaction.
void Save() {
    if (webGame && webGame->session) webGame->session->Prefs().CommitFrame();
}

void Pause() {
    if (webGame->hidden) return;
    webGame->hidden = true;
    // No step here: a page being closed or reloaded must not change progress after its
    // last frame, in a transaction that the unload may cut off. The game hears of the
    // focus change when it is shown again.
    webGame->session->GetWorld().SetFocus(false);
    Save();
    emscripten_pause_main_loop();
}

void Resume() {
    if (!webGame->hidden) return;
    webGame->hidden = false;
    webGame->previousMs = emscripten_get_now();
    emscripten_resume_main_loop();
}

void PlayByItself(engine::World& world) {
    if (!webGame->autoplay || !GameManager::Instance) return;
    engine::AdOverlay& ads = webGame->session->Platform().AdScreen();
    if (const auto shown = ads.FullScreen()) {
        if (shown->closeAvailable && (shown->kind != engine::AdKind::Rewarded || shown->rewardEarned)) ads.Close();
        return;
    }
    webGame->autoplay->Plan(world, webGame->finger);
    webGame->finger.HandTo(world.GetPointer());
}

void Frame() {
    const double now = emscripten_get_now();
    double delta = std::clamp((now - webGame->previousMs) / 1000.0, 0.0, MaxFrameDelta);
    webGame->previousMs = now;
    engine::World& world = webGame->session->GetWorld();
    if (webGame->autoplay) delta = AutoplayDelta;
    const ScreenInput input = webGame->screen->TakeInput();
    webGame->frame->Run(input, delta, [&] {
        // Extra steps of a sped-up run, each with its own planning, before the drawn one.
        for (int extra = 1; extra < webGame->speed; ++extra) {
            PlayByItself(world);
            webGame->session->Step(delta);
        }
        PlayByItself(world);
        return FrameCall::Go;
    });
    if (++webGame->frames == 1) TellPageFirstFrame();
}

}  // namespace

WebGame* webGame = nullptr;

extern "C" {

EMSCRIPTEN_KEEPALIVE void PizzeriaPageHidden() {
    if (webGame) Pause();
}

}  // extern "C"

int main() {
    static WebGame web;
    webGame = &web;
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
