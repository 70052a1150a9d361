/*
 * Works the game's screens by tapping, one small step per call of Advance. RestartLevel and
 * ClaimMeter only set the first stage; Advance then waits out the last tap, checks the time limit
 * and runs the current stage. With no stage set, it clears away screens that stand in the way.
 * Most steps that cannot tap yet simply try again on the next call.
 */
#include "ScreenPilot.h"

#include <cmath>

#include <glm/vec2.hpp>

#include "app/play/ButtonCentre.h"
#include "app/play/Finger.h"
#include "engine/core/Log.h"
#include "engine/core/Rotation.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/RewardMeter.h"
#include "game/ui/UIManager.h"
#include "game/ui/WaiterDialog.h"

namespace {

constexpr int HomeScene = 0;
// A tap lands over two frames and the screens answer in the next; nothing more is tapped
// meanwhile.
constexpr int TapSettleFrames = 4;
// A restart or a meter claim that has not got on in this many frames is given up.
constexpr int StageTimeoutFrames = 3600;
// The meter's button does not open the meter within this many frames: no ad after all.
constexpr int MeterOpenFrames = 60;
// The needle is stopped when it will be this near its rest (degrees) as the press lands;
// past AimFrames any angle will do.
constexpr float NeedleAim = 5.0f;
constexpr int AimFrames = 600;

// A missing group counts as hidden, and so does one that is present but doesn't take input.
bool Shown(const engine::ScreenGroup* group) { return group && group->Interactable(); }

int ActiveScene(const engine::World& world) {
    const auto* loader = world.GetSystem<engine::SceneLoader>();
    return loader ? loader->ActiveSceneBuildIndex() : -1;
}


}  // namespace

// The hit test at the button's centre makes sure the tap would reach this button and not something
// lying over it. True means that the tap was made, not that the screen has answered.
bool ScreenPilot::Tap(const engine::World& world, Finger& finger, const engine::Button* button) {
    if (!button || finger.IsDown() || !button->CanBePressed()) return false;
    const glm::vec2 at = ButtonCentre(*button);
    if (engine::UiInput::ButtonAt(world, at) != button) return false;
    finger.Tap(at);
    return true;
}

// Ignored while another stage runs. Otherwise the stages go LeaveLevel, ChooseLevel, TapToPlay.
void ScreenPilot::RestartLevel() {
    if (stage_ == Stage::None) Enter(Stage::LeaveLevel, "restarting the level");
}

void ScreenPilot::ClaimMeter() {
    if (stage_ == Stage::None) Enter(Stage::OpenMeter, "claiming the reward meter");
}

// Clears what belongs to a single stage: its frame count, the tapped mark and the last needle
// reading. `doing` is taken by value, so callers can pass `doing_` itself to keep the text.
void ScreenPilot::Enter(Stage stage, std::string doing) {
    stage_ = stage;
    doing_ = std::move(doing);
    stageFrames_ = 0;
    tapped_ = false;
    haveNeedle_ = false;
}

bool ScreenPilot::Advance(engine::World& world, Finger& finger) {
    // Frames spent waiting here are not added to `stageFrames_`, so the stage limits count only
    // the calls that get past this point.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return Busy();
    // After giving up, the same call goes on with Stage::None and so looks at once for screens to
    // clear.
    if (stage_ != Stage::None && ++stageFrames_ > StageTimeoutFrames) {
        engine::Log::Warning("autoplay: gave up " + doing_);
        Enter(Stage::None, "");
    }
    const GameManager* game = GameManager::Instance.Get();
    const bool playing = game && game->GameState == GAME_STATE::Start;
    const int scene = ActiveScene(world);
    // Noted only in play and with no stage running, so during a restart `level_` still names the
    // level to go back to while the home scene is active.
    if (playing && scene != HomeScene && stage_ == Stage::None) level_ = scene;
    switch (stage_) {
        case Stage::None: return ClearTheWay(world, finger);
        case Stage::LeaveLevel:
            if (scene == HomeScene && Shown(ui->LevelSelectionScreen.Get())) {
                Enter(Stage::ChooseLevel, doing_);
            } else if (!tapped_ && Tap(world, finger, ui->HomeBTN.Get())) {
                // The home button is tapped once per stage; from then on the stage just waits for
                // the level selection or the time limit.
                tapped_ = true;
                waitFrames_ = TapSettleFrames;
            } else if (!tapped_ && CloseDialog(world, finger)) {
                // An office's dialog over the home button is closed first.
                waitFrames_ = TapSettleFrames;
            }
            return true;
        case Stage::ChooseLevel:
            // Level 2 has its own button; any other value of `level_` takes the first level's.
            if (Shown(ui->LevelSelectionScreen.Get()) &&
                Tap(world, finger, level_ == 2 ? ui->Lvl2Select.Get() : ui->Lvl1Select.Get())) {
                Enter(Stage::TapToPlay, doing_);
                waitFrames_ = TapSettleFrames;
            }
            return true;
        case Stage::TapToPlay:
            if (playing && scene == level_) {
                Enter(Stage::None, "");
                return false;
            }
            if (scene == level_ && Shown(ui->StartScreen.Get()) && !finger.IsDown()) {
                // The start screen takes a tap anywhere.
                finger.Tap(world.ScreenSize() * 0.5f);
                waitFrames_ = TapSettleFrames;
            }
            return true;
        case Stage::OpenMeter:
            if (Shown(ui->MeterScreen.Get())) {
                Enter(Stage::AimNeedle, doing_);
            } else if (tapped_) {
                // The tap was made but no meter came up, so the claim is dropped without a
                // warning.
                if (stageFrames_ > MeterOpenFrames) Enter(Stage::None, "");
            } else if (Tap(world, finger, ui->MeterScreenBTN.Get())) {
                tapped_ = true;
                waitFrames_ = TapSettleFrames;
            } else if (!finger.IsDown()) {
                // The finger was up and the tap still failed, so the button is missing, covered or
                // not pressable, and the claim ends at once. With the finger down, the stage waits
                // for it to lift.
                Enter(Stage::None, "");
                return false;
            }
            return true;
        case Stage::AimNeedle:
            if (!Shown(ui->MeterScreen.Get())) {
                Enter(Stage::None, "");
                return false;
            }
            if (AimNeedle(world, finger)) {
                // With the stage back at None, ClearTheWay closes the meter screen if it is still
                // up after the wait.
                Enter(Stage::None, "");
                waitFrames_ = TapSettleFrames;
            }
            return true;
    }
    return false;
}

// Deals with one screen per call, the first that matches in this order. Relies on Advance having
// checked that the UIManager exists.
bool ScreenPilot::ClearTheWay(engine::World& world, Finger& finger) {
    UIManager* ui = UIManager::Instance.Get();
    const int scene = ActiveScene(world);
    const engine::Button* close = nullptr;
    if (Shown(ui->SettingScreen.Get())) {
        close = ui->SettingCloseBTN.Get();
    } else if (Shown(ui->NextLevelScreen.Get())) {
        close = ui->CloseNextScreen.Get();
    } else if (Shown(ui->MeterScreen.Get())) {
        close = ui->BackToMeterBTN.Get();
    } else if (scene == HomeScene && Shown(ui->LevelSelectionScreen.Get())) {
        // Back home without having asked for it: the level is chosen again.
        Enter(Stage::ChooseLevel, "choosing the level");
        // At home the level selection has to be answered rather than closed, so it leads into the
        // restart's later stages.
        return true;
    } else if (scene != HomeScene && Shown(ui->LevelSelectionScreen.Get())) {
        close = ui->LevelScreenCloseBTN.Get();
    }
    if (close) {
        doing_ = "closing a screen";
        if (Tap(world, finger, close)) waitFrames_ = TapSettleFrames;
        // True even when the tap failed: the screen is still in the way, and the next call tries
        // again.
        return true;
    }
    const GameManager* game = GameManager::Instance.Get();
    if (game && game->GameState != GAME_STATE::Start && scene != HomeScene && Shown(ui->StartScreen.Get())) {
        doing_ = "tapping to play";
        if (!finger.IsDown()) {
            finger.Tap(world.ScreenSize() * 0.5f);
            waitFrames_ = TapSettleFrames;
        }
        return true;
    }
    return false;
}

// The player dialog goes first. If it is shown but its button can't be tapped, the waiter dialog
// is not tried in that call.
bool ScreenPilot::CloseDialog(const engine::World& world, Finger& finger) {
    const UIManager* ui = UIManager::Instance.Get();
    if (const PlayerDialog* dialog = ui->playerDialog.Get(); dialog && Shown(dialog->dialogGroup.Get())) {
        return Tap(world, finger, dialog->closeBTN.Get());
    }
    if (const WaiterDialog* dialog = ui->waiterDialog.Get(); dialog && Shown(dialog->dialogGroup.Get())) {
        return Tap(world, finger, dialog->closeBTN.Get());
    }
    return false;
}

// True once the button has been tapped. Without a needle, or past AimFrames, it taps without
// aiming.
bool ScreenPilot::AimNeedle(const engine::World& world, Finger& finger) {
    const UIManager* ui = UIManager::Instance.Get();
    const RewardMeter* meter = ui->rewardMeter.Get();
    const engine::Node* needle = meter ? meter->Sui.Get() : nullptr;
    if (needle && stageFrames_ < AimFrames) {
        float angle = engine::RotationToEuler(needle->Rotation()).z;
        // Brings the angle into -180 to 180 so that its size gives the distance from rest: 350
        // becomes -10.
        if (angle > 180.0f) angle -= 360.0f;
        const float previous = lastNeedle_;
        const bool moving = haveNeedle_;
        lastNeedle_ = angle;
        haveNeedle_ = true;
        // The press is read as the tap comes up, one frame on: where the needle will be then.
        if (!moving || std::abs(angle + (angle - previous)) > NeedleAim) return false;
    }
    return Tap(world, finger, ui->RewardXBTN.Get());
}
