/*
 * Gets from the home scene into a running level by tapping as a player would, one small step per
 * call. Each stage waits until its screen can take input, queues a tap on the finger and then
 * pauses for the screens to answer. A frame budget covers the whole sequence, and running out of
 * it ends the attempt with a logged reason.
 */
#include "LevelStart.h"

#include <string>

#include "ButtonCentre.h"
#include "GameSession.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

void LevelStart::Fail(const std::string& why) {
    engine::Log::Error("level start: " + why);
    // Stays set, so later calls to Advance return at once and the reason is logged once.
    failed_ = true;
}

void LevelStart::Advance(Finger& finger) {
    if (Done() || failed_) return;
    UIManager* ui = UIManager::Instance.Get();
    // Counts waiting frames too, and is checked before them, so no stage can stall past the limit.
    if (++frames_ > TimeoutFrames) {
        if (stage_ == Stage::Choose && level_ == 2 && ui && !ui->Lvl2Unlock) {
            return Fail("level 2 is locked and a total of " + UIManager::ScoreShow(ui->TotalMoney()) + " cannot buy it");
        }
        return Fail("level " + std::to_string(level_) + " did not start");
    }
    // The screens take a frame or two to answer a tap (a press lands over two frames).
    if (waitFrames_ > 0) {
        // After a wait of 3 set on call n, calls n+1 to n+3 return here and call n+4 looks at the
        // screens again.
        --waitFrames_;
        return;
    }
    if (!ui) return;
    switch (stage_) {
        case Stage::Choose: {
            const engine::ScreenGroup* selection = ui->LevelSelectionScreen.Get();
            const engine::Button* button = level_ == 1 ? ui->Lvl1Select.Get() : ui->Lvl2Select.Get();
            if (!selection || !selection->Interactable() || !button || !button->CanBePressed()) return;
            // Read before the tap. While buying, the stage stays at Choose, so a later call finds
            // the level unlocked and taps again to load it.
            const bool buying = level_ == 2 && !ui->Lvl2Unlock;
            finger.Tap(ButtonCentre(*button));
            // A locked level is bought with the first press and loaded with the next.
            if (!buying) stage_ = Stage::Load;
            waitFrames_ = 3;
            break;
        }
        case Stage::Load: {
            const engine::ScreenGroup* start = ui->StartScreen.Get();
            if (session_.Loader().ActiveSceneBuildIndex() != level_ || !start || !start->Interactable()) return;
            finger.Tap(session_.GetWorld().ScreenSize() * 0.5f);
            stage_ = Stage::TapToPlay;
            waitFrames_ = 2;
            break;
        }
        case Stage::TapToPlay: {
            const GameManager* game = GameManager::Instance.Get();
            if (game && game->GameState == GAME_STATE::Start) stage_ = Stage::Playing;
            break;
        }
        case Stage::Playing: break;
    }
}
