#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/tween/Tween.h"

/// A button that advertises another game: pressed, it opens a store-page link and hides
/// itself; until then it wiggles for a few seconds a while after the application gains
/// focus. The link is a setting of the scene; only plain web links are ever opened.
class MoreApps final : public engine::Component {
public:
    std::string AppURL;
    bool isClicked = false;
    engine::TweenRef LoopTween;

    /// Opens `url` through the platform's link handler, then removes the button.
    void GoToThisURL(const std::string& url);

    static void DescribeFields(engine::FieldTable<MoreApps>& fields);

protected:
    void OnFirstActive() override;
    void OnFocusChanged(bool focus) override;
};
