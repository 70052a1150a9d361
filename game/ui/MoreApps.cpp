#include "game/ui/MoreApps.h"

#include "engine/platform/LinkOpener.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/Services.h"

namespace {

constexpr float WiggleDelaySeconds = 5.0f;
constexpr float WiggleDegrees = 10.0f;
constexpr float WiggleSeconds = 1.0f;
constexpr int WiggleVibrato = 10;
constexpr int WiggleRepeats = 5;

}  // namespace

void MoreApps::OnFirstActive() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.Add(*this, [this] { GoToThisURL(AppURL); });
    // Platforms report focus once at launch; the world only reports changes, so the
    // launch's gain of focus is taken here.
    OnFocusChanged(GetWorld().HasFocus());
}

void MoreApps::GoToThisURL(const std::string& url) {
    // The link handler refuses anything but a plain web link, with a log line.
    Platform(GetWorld()).Links().Open(url);
    LoopTween.Kill();
    GetNode()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    isClicked = true;
    GetNode()->SetActive(false);
}

void MoreApps::OnFocusChanged(bool focus) {
    if (isClicked || !focus || LoopTween.IsActive()) return;
    GetWorld().Tweens().DelayedCall(
        *this, WiggleDelaySeconds,
        [this] {
            LoopTween = GetWorld()
                            .Tweens()
                            .PunchRotation(*GetNode(), {0.0f, 0.0f, WiggleDegrees}, WiggleSeconds, WiggleVibrato, 1.0f)
                            .SetLoops(WiggleRepeats, engine::LoopType::Yoyo);
        },
        engine::TimeKind::Real);
}

void MoreApps::DescribeFields(engine::FieldTable<MoreApps>& fields) {
    fields.Add("AppURL", &MoreApps::AppURL);
}
