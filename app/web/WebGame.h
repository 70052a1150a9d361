#pragma once
#include <memory>
#include <optional>

#include "BrowserScreen.h"
#include "app/autoplay/Autoplay.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/screen/ScreenFrame.h"
#include "engine/gfx/Renderer.h"

/// The game running in the page: what main() makes and the animation-frame callback
/// drives (WebMain.cpp), and what the page's probes read (PageProbes.cpp).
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


/// The page's one game; null until main() has made it.
extern WebGame* webGame;
