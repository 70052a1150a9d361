/*
 * Builds canvas, groups, buttons and labels in code so that UI tests need no scene file. The
 * helpers return raw pointers to components living in the fixture's world, so they are usable only
 * while the fixture and their nodes exist.
 */
#pragma once
#include <string>

#include "../GameWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/ui/UIManager.h"

namespace testing_support {

/// Screen nodes made in code for the screens manager's tests: each a child of one canvas.
struct UiFixture {
    GameWorld game;
    engine::Node* canvas = nullptr;

    UiFixture() {
        canvas = game.world.CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    engine::ScreenGroup* Group(const std::string& name) {
        engine::Node* node = game.world.CreateNode(name, canvas);
        node->AddComponent<engine::UiRect>();
        auto* group = node->AddComponent<engine::ScreenGroup>();
        // Groups start hidden, so a test has to show one before pressing a button inside it.
        group->Hide();
        return group;
    }

    /// A button with its image, and a price label as child 0 when asked.
    engine::Button* MakeButton(const std::string& name, engine::Node* parent = nullptr, bool withLabel = false) {
        engine::Node* node = game.world.CreateNode(name, parent ? parent : canvas);
        node->AddComponent<engine::UiRect>();
        node->AddComponent<engine::Image>();
        if (withLabel) {
            // The label has to be the button's first child, because LabelOf reads child 0.
            engine::Node* label = game.world.CreateNode(name + "Label", node);
            label->AddComponent<engine::UiRect>();
            label->AddComponent<engine::Text>();
        }
        // Added last, when the image that tests read through TargetImage() is already on the node.
        return node->AddComponent<engine::Button>();
    }

    engine::Text* Label(const std::string& name) {
        engine::Node* node = game.world.CreateNode(name, canvas);
        node->AddComponent<engine::UiRect>();
        return node->AddComponent<engine::Text>();
    }

    // Requires a button made with withLabel; others have no child 0 to read.
    static std::string LabelOf(const engine::Button* button) {
        return button->GetNode()->Child(0)->GetComponent<engine::Text>()->text;
    }
};

}  // namespace testing_support
