/*
 * Times two UiInput calls, a hit test at one fixed point and a full layout pass, over the same
 * synthetic canvas. BuildScreens makes the node tree once before the timing loop, so building it
 * is not measured. The benchmark argument is the number of buttons per screen: 40 gives 240
 * buttons, each with a label node of its own.
 */
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"

namespace {

// Six full-screen groups (one shown) of `buttons` labelled buttons each, like the game's
// screens stacked on one canvas.
void BuildScreens(engine::World& world, int buttons) {
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (int screen = 0; screen < 6; ++screen) {
        engine::Node* group = world.CreateNode("Screen", canvas);
        auto* rect = group->AddComponent<engine::UiRect>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        auto* screenGroup = group->AddComponent<engine::ScreenGroup>();
        // Hidden screens stay in the tree, so both benchmarks run with five hidden groups beside
        // the shown one.
        if (screen != 0) screenGroup->Hide();
        for (int i = 0; i < buttons; ++i) {
            engine::Node* node = world.CreateNode("Button", group);
            auto* buttonRect = node->AddComponent<engine::UiRect>();
            buttonRect->SetSizeDelta({100, 60});
            // Eight buttons to a row, 120 apart across and 80 between rows, so the 100 by 60
            // rectangles never overlap. Button 10 is in column 2 of row 1, at (-180, -720).
            buttonRect->SetAnchoredPosition({static_cast<float>(i % 8 * 120 - 420), static_cast<float>(i / 8 * 80 - 800)});
            node->AddComponent<engine::Image>();
            node->AddComponent<engine::Button>();
            engine::Node* label = world.CreateNode("Label", node);
            label->AddComponent<engine::UiRect>();
            label->AddComponent<engine::Text>();
        }
    }
}

void Raycast(benchmark::State& state) {
    engine::World world;
    BuildScreens(world, static_cast<int>(state.range(0)));
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the lookup.
    for (auto _ : state) benchmark::DoNotOptimize(engine::UiInput::ButtonAt(world, {540, 960}));
}
BENCHMARK(Raycast)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void LayOut(benchmark::State& state) {
    engine::World world;
    BuildScreens(world, static_cast<int>(state.range(0)));
    for (auto _ : state) engine::UiInput::LayOut(world);
}
BENCHMARK(LayOut)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
