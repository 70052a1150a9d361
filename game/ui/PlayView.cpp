/*
 * Works out, in screen pixels, where the level can be seen during play and which button rectangles
 * lie over it. Of takes a snapshot of the gameplay screen's layout: it starts from the screen
 * above the banner, then lowers the top edge to the lowest top-bar panel. SeesClearly tests points
 * against that snapshot alone, so a view has to be built again after the layout or screen size
 * changes.
 */
#include "game/ui/PlayView.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/ui/UIManager.h"

namespace {

const engine::UiRect* RectOf(const engine::Node* node) { return node ? node->GetComponent<engine::UiRect>() : nullptr; }

// The walk starts at the parent, so a node does not count as being under itself.
bool IsUnder(const engine::Node& node, const engine::Node& ancestor) {
    for (const engine::Node* at = node.Parent(); at; at = at->Parent()) {
        if (at == &ancestor) return true;
    }
    return false;
}

}  // namespace

PlayView PlayView::Of(const engine::World& world) {
    PlayView view;
    const glm::vec2 screen = world.ScreenSize();
    view.area_ = {{0.0f, BannerHeight(screen)}, screen};
    const UIManager* ui = UIManager::Instance.Get();
    const engine::ScreenGroup* gameplay = ui ? ui->GamePlayScreen.Get() : nullptr;
    if (!gameplay) return view;

    std::vector<const engine::UiRect*> topBar;
    for (const engine::Button* button : {ui->HomeBTN.Get(), ui->SettingGamePlayBTN.Get()}) {
        if (button) topBar.push_back(RectOf(button->GetNode()));
    }
    // The money total's panel is the parent of its label on the gameplay screen.
    for (const auto& label : ui->MoneyTxts) {
        const engine::Text* text = label.Get();
        // Labels on other screens are skipped. Being under the gameplay node also guarantees that
        // the label has a parent to measure.
        if (text && IsUnder(*text->GetNode(), *gameplay->GetNode())) topBar.push_back(RectOf(text->GetNode()->Parent()));
    }
    for (const engine::UiRect* rect : topBar) {
        // With the origin at the bottom, min.y is a panel's lower edge: panels ending at 1800 and
        // 1750 leave the area's top at 1750.
        if (rect) view.area_.max.y = std::min(view.area_.max.y, rect->ScreenRect().min.y);
    }
    for (const engine::Button* button : gameplay->GetNode()->GetComponentsInChildren<engine::Button>(true)) {
        if (const engine::UiRect* rect = RectOf(button->GetNode())) view.buttons_.push_back(rect->ScreenRect());
    }
    return view;
}

bool PlayView::SeesClearly(const glm::vec2& pixel) const {
    if (!area_.Contains(pixel)) return false;
    return std::none_of(buttons_.begin(), buttons_.end(),
                        [&pixel](const engine::Rect& button) { return button.Contains(pixel); });
}
