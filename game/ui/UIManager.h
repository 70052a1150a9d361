#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Screens.h"

class MoneySpawner;
class PlayerDialog;
class RewardMeter;
class WaiterDialog;

/// The screens manager: every full-screen group (loading, level selection, start,
/// gameplay, settings, reward meter), the money total with its labels and abbreviated
/// format, the sound and vibration switches, the level-2 unlock and scene loading. Made by
/// the home scene and kept across every load; a duplicate made by a later load removes
/// itself. It is the game's Screens: the money, the upgrade dialogs' refreshes, the warning
/// labels' parent and the switches, as the level's objects see them.
class UIManager final : public engine::Component, public Screens {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<UIManager> Instance;

    engine::Handle<engine::ScreenGroup> LoadingScreen;
    engine::Handle<engine::Image> LoadingIMG;
    engine::Handle<engine::ScreenGroup> LevelSelectionScreen;
    engine::Handle<engine::Button> Lvl1Select;
    /// Child 0: its unlocked look; child 1: its locked look.
    engine::Handle<engine::Button> Lvl2Select;
    engine::Handle<engine::Button> LevelScreenCloseBTN;
    engine::Handle<engine::Button> SettingBTN;
    engine::Handle<engine::ScreenGroup> StartScreen;
    engine::Handle<engine::Button> LevelSelectBTN;
    engine::Handle<engine::ScreenGroup> GamePlayScreen;
    engine::Handle<PlayerDialog> playerDialog;
    engine::Handle<WaiterDialog> waiterDialog;
    std::vector<engine::Handle<engine::Text>> MoneyTxts;
    /// Parent of the carried-stack warning labels.
    engine::Handle<engine::Node> MaxTextParent;
    engine::Handle<engine::Button> HomeBTN;
    engine::Handle<engine::Button> SettingGamePlayBTN;
    /// Its node is active only while a rewarded ad is ready.
    engine::Handle<engine::Button> MeterScreenBTN;
    engine::Handle<MoneySpawner> moneySpawner;
    engine::Handle<engine::ScreenGroup> NextLevelScreen;
    engine::Handle<engine::Button> NextLevel;
    engine::Handle<engine::Button> NextWith10K;
    engine::Handle<engine::Button> CloseNextScreen;
    engine::Handle<engine::ScreenGroup> SettingScreen;
    engine::Handle<engine::Button> SettingCloseBTN;
    engine::Handle<engine::Button> MusicBTN;
    engine::Handle<engine::Button> VibBTN;
    /// Pictures of the toggles' on and off states.
    std::string ToggleON;
    std::string ToggleOFF;
    bool Sound = true;
    bool Vibrate = true;
    engine::Handle<engine::ScreenGroup> MeterScreen;
    engine::Handle<engine::Button> RewardXBTN;
    engine::Handle<engine::Button> BackToMeterBTN;
    engine::Handle<RewardMeter> rewardMeter;
    bool Lvl2Unlock = false;

    /// The wallet's money total (game/core/Wallet.h).
    int TotalMoney() const;
    /// Sets the wallet's total as a starting balance, neither earned nor spent; every
    /// label shows it.
    void SetTotalMoney(int total);
    /// Shows `value` on every money label. Despite the name it adds nothing: the wallet
    /// earns and spends, this only displays.
    void AddMoney(int value);
    /// The abbreviated money text (AbbreviatedMoney): 899, 0.9k, 1.9k, 1M, 2.1B...
    static std::string ScoreShow(int Score);

    void ShowMoney(int total) override { AddMoney(total); }
    engine::Node* WarningLabelParent() const override { return MaxTextParent.Get(); }
    engine::Event* UpgradeUpdates(UpgradeGroup group) override;
    bool SoundOn() const override { return Sound; }
    bool VibrationOn() const override { return Vibrate; }

    void ShowScreen(engine::ScreenGroup* group, float timeToShow);
    void HideScreen(engine::ScreenGroup* group);
    /// Tap to play: the start screen gives way to the gameplay overlay and play starts.
    void OnClickTapToPlay();
    void LoadHomeScreen();
    /// Refreshes the level-2 button: its look and whether it can be pressed.
    void OnLoadingScreenEnable();
    void OnClickMusic();
    void OnClickVibrate();
    /// Claims the meter's reward through a rewarded ad.
    void OnClickRewardX();
    void EnableWithRewardAds();
    void DisableWithRewardAds();
    void SetClickListener();

    static void DescribeFields(engine::FieldTable<UIManager>& fields);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnDestroyed() override;

private:
    engine::Task LoadScene(int buildIndex);
    engine::Task LoadHomeScreenTask();
    /// Shows the load's progress on the loading bar (and in the log) until it is done.
    engine::Task FollowLoad(int buildIndex);
    void ShowToggle(engine::Button* button, bool on) const;
};
