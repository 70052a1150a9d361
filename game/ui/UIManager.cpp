/*
 * Runs the flow between full-screen groups and the actions of their buttons. OnCreate settles
 * which manager is the registered one, then OnFirstActive fills the money labels, wires the
 * buttons and, in the home scene, opens level selection. Scene changes run as tasks that show the
 * loading screen, wait for FollowLoad and then show the next screen. Money stays in the Wallet and
 * the switches and level-2 unlock in the preferences; the members here mirror those stored values,
 * so a change must be stored as well as shown.
 */
#include "game/ui/UIManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/core/MoneyText.h"
#include "game/core/Services.h"
#include "game/core/Wallet.h"
#include "game/economy/MoneySpawner.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/RewardMeter.h"
#include "game/ui/WaiterDialog.h"

namespace {

constexpr int Level2Price = 10000;
// The level-2 button asks for a margin above the price before it can be pressed.
constexpr int Level2PressableTotal = 10300;
constexpr int HomeSceneIndex = 0;

engine::SceneLoader* Loader(const engine::World& world) { return world.GetSystem<engine::SceneLoader>(); }

}  // namespace

std::string UIManager::ScoreShow(int Score) { return AbbreviatedMoney(Score); }

void UIManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        // The home scene made again: the first screens manager stays.
        GetWorld().DestroyImmediate(GetNode());
        // Leaving here keeps the duplicate from replacing Instance or the current Screens, which
        // still point to the first manager.
        return;
    }
    Instance = this;
    Screens::SetCurrent(*this);
    // The whole tree it sits in goes along (a screen manager lives inside its canvas).
    GetNode()->Root()->KeepAcrossLoads();
}

void UIManager::OnDestroyed() {
    // A duplicate is destroyed while the first manager is registered, so only the registered one
    // may clear the handle.
    if (Instance.Get() == this) Instance.Reset();
}

void UIManager::OnFirstActive() {
    AddMoney(TotalMoney());
    SetClickListener();
    const engine::SceneLoader* loader = Loader(GetWorld());
    // Only the home scene opens on level selection; when play begins in another scene, the screens
    // stay as that scene set them.
    if (loader && loader->ActiveSceneBuildIndex() == HomeSceneIndex) {
        ShowScreen(LevelSelectionScreen.Get(), 0.5f);
        OnLoadingScreenEnable();
    }
}

// A Wallet is made from the world for each use and no total is cached here, so the figure is the
// current one.
int UIManager::TotalMoney() const { return Wallet(GetWorld()).Total(); }

void UIManager::SetTotalMoney(int total) { Wallet(GetWorld()).Reset(total); }

// Every group other than Player is answered with the waiter dialog's event. The result is null
// when the dialog is absent, so callers have to check it before adding a listener.
engine::Event* UIManager::UpgradeUpdates(UpgradeGroup group) {
    UpgradeDialog* dialog = group == UpgradeGroup::Player ? static_cast<UpgradeDialog*>(playerDialog.Get())
                                                          : static_cast<UpgradeDialog*>(waiterDialog.Get());
    return dialog ? &dialog->OnUpdateVars : nullptr;
}

void UIManager::AddMoney(int value) {
    const std::string text = ScoreShow(value);
    for (const auto& label : MoneyTxts) {
        if (auto* target = label.Get()) target->text = text;
    }
}

void UIManager::ShowScreen(engine::ScreenGroup* group, float timeToShow) {
    if (group) group->Show(timeToShow);
}

void UIManager::HideScreen(engine::ScreenGroup* group) {
    if (group) group->Hide();
}

void UIManager::ShowToggle(engine::Button* button, bool on) const {
    if (!button) return;
    if (engine::Image* image = button->TargetImage()) image->picture = on ? ToggleON : ToggleOFF;
}

// Subscribes to the ad events, restores the two switches from the preferences and gives each
// button its action. The switches are read before ShowToggle so that the pictures match the stored
// state from the start.
void UIManager::SetClickListener() {
    if (AdManager* ads = AdManager::Instance.Get()) {
        ads->OnRewardAdsLoad.Add(*this, [this] { EnableWithRewardAds(); });
        ads->OnRewardAdsFail.Add(*this, [this] { DisableWithRewardAds(); });
    }
    const engine::PreferenceStore& prefs = Prefs(GetWorld());
    // A missing entry counts as 1, so sound and vibration are on at first launch; a stored value
    // other than 1 means off.
    Sound = prefs.GetInt("Sound", 1) == 1;
    Vibrate = prefs.GetInt("Vibrate", 1) == 1;
    ShowToggle(MusicBTN.Get(), Sound);
    ShowToggle(VibBTN.Get(), Vibrate);

    // A button absent from the scene is passed over, and the remaining ones are still wired.
    auto wire = [this](const engine::Handle<engine::Button>& button, std::function<void()> press) {
        if (auto* target = button.Get()) target->onClick.Add(*this, std::move(press));
    };
    wire(SettingCloseBTN, [this] { HideScreen(SettingScreen.Get()); });
    wire(MusicBTN, [this] { OnClickMusic(); });
    wire(VibBTN, [this] { OnClickVibrate(); });
    // The needle swings only while the meter is open: this press starts it, and the back button or
    // a claim stops it.
    wire(MeterScreenBTN, [this] {
        ShowScreen(MeterScreen.Get(), 0.5f);
        if (auto* meter = rewardMeter.Get()) meter->TurnOnMovement();
    });
    wire(BackToMeterBTN, [this] {
        HideScreen(MeterScreen.Get());
        if (auto* meter = rewardMeter.Get()) meter->TurnOffMovement();
    });
    wire(RewardXBTN, [this] { OnClickRewardX(); });
    wire(SettingGamePlayBTN, [this] { ShowScreen(SettingScreen.Get(), 0.5f); });
    wire(SettingBTN, [this] { ShowScreen(SettingScreen.Get(), 0.5f); });
    wire(HomeBTN, [this] { StartTask(LoadHomeScreenTask()); });
    wire(LevelSelectBTN, [this] {
        ShowScreen(LevelSelectionScreen.Get(), 0.5f);
        HideScreen(StartScreen.Get());
        OnLoadingScreenEnable();
    });
    wire(LevelScreenCloseBTN, [this] {
        ShowScreen(StartScreen.Get(), 0.5f);
        HideScreen(LevelSelectionScreen.Get());
    });
    wire(Lvl1Select, [this] { StartTask(LoadScene(1)); });
    // One button both buys and opens level 2. When locked, the press spends 10000 and stores the
    // unlock before OnLoadingScreenEnable, which reads that entry back into Lvl2Unlock. From a
    // total of 10300 the player keeps 300, and the button stays pressable because the level is now
    // unlocked.
    wire(Lvl2Select, [this] {
        if (Lvl2Unlock) {
            StartTask(LoadScene(2));
            return;
        }
        // A purchase only unlocks; the next press loads.
        Wallet(GetWorld()).Spend(Level2Price);
        Prefs(GetWorld()).SetInt("Lvl2Select", 1);
        OnLoadingScreenEnable();
    });
}

void UIManager::OnLoadingScreenEnable() {
    Lvl2Unlock = Prefs(GetWorld()).GetInt("Lvl2Select", 0) == 1;
    engine::Button* button = Lvl2Select.Get();
    if (!button) return;
    engine::Node* node = button->GetNode();
    // The child counts are checked so that a button with one look or none is still handled.
    if (node->ChildCount() > 1) node->Child(1)->SetActive(!Lvl2Unlock);
    if (node->ChildCount() > 0) node->Child(0)->SetActive(Lvl2Unlock);
    // A total of 10200 covers the price but not the margin, so the locked button stays disabled;
    // once unlocked, the total no longer matters.
    button->SetInteractable(TotalMoney() >= Level2PressableTotal || Lvl2Unlock);
}

// Finishes when the load is done, so a task awaiting it can change screens afterwards. Without a
// scene loader it logs an error and ends at once, and the awaiting task goes on to its next step.
engine::Task UIManager::FollowLoad(int buildIndex) {
    engine::SceneLoader* loader = Loader(GetWorld());
    if (!loader) {
        engine::Log::Error("no scene loader in this world; cannot load scene " + std::to_string(buildIndex));
        co_return;
    }
    // Holding the shared pointer in the coroutine keeps the operation alive across the frames it
    // waits through.
    const std::shared_ptr<const engine::SceneLoadOperation> load = loader->LoadSceneAsync(buildIndex);
    while (!load->IsDone()) {
        // The handle is resolved anew each frame, so the bar may be missing or go away during the
        // load without stopping the wait.
        if (auto* bar = LoadingIMG.Get()) bar->SetFillAmount(load->Progress());
        engine::Log::Debug(std::to_string(LoadingIMG ? LoadingIMG->FillAmount() : load->Progress()));
        co_await engine::NextFrame{};
    }
}

// The manager is kept across loads, so it is still there to swap the screens after the old scene
// has gone. The loading screen gets a show time of 0.01, against 0.5 for ordinary screens, to
// cover the change almost at once.
engine::Task UIManager::LoadScene(int buildIndex) {
    ShowScreen(LoadingScreen.Get(), 0.01f);
    HideScreen(LevelSelectionScreen.Get());
    co_await FollowLoad(buildIndex);
    HideScreen(LoadingScreen.Get());
    ShowScreen(StartScreen.Get(), 0.5f);
}

engine::Task UIManager::LoadHomeScreenTask() {
    ShowScreen(LoadingScreen.Get(), 0.01f);
    HideScreen(GamePlayScreen.Get());
    co_await FollowLoad(HomeSceneIndex);
    ShowScreen(LevelSelectionScreen.Get(), 0.5f);
    HideScreen(LoadingScreen.Get());
    // The total may have changed during play, so the level-2 button is judged again on the return.
    OnLoadingScreenEnable();
}

void UIManager::LoadHomeScreen() { StartTask(LoadHomeScreenTask()); }

void UIManager::OnClickTapToPlay() {
    // The home scene's start screen has no game to start (its close button leads there):
    // a tap there takes the player back to the level selection instead of doing nothing.
    GameManager* game = GameManager::Instance.Get();
    if (!game) {
        HideScreen(StartScreen.Get());
        ShowScreen(LevelSelectionScreen.Get(), 0.5f);
        OnLoadingScreenEnable();
        return;
    }
    HideScreen(StartScreen.Get());
    ShowScreen(GamePlayScreen.Get(), 0.5f);
    game->OnGameStartEvent();
}

// The value is stored as 1 or 0, the form SetClickListener reads back. Switching on plays a sound
// as a sample of the setting; switching off stays silent.
void UIManager::OnClickMusic() {
    Sound = !Sound;
    Prefs(GetWorld()).SetInt("Sound", Sound ? 1 : 0);
    ShowToggle(MusicBTN.Get(), Sound);
    if (Sound) {
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play(SoundName::EARNING);
    }
}

// Works like OnClickMusic, with a short vibration as the sample when switched on.
void UIManager::OnClickVibrate() {
    Vibrate = !Vibrate;
    Prefs(GetWorld()).SetInt("Vibrate", Vibrate ? 1 : 0);
    ShowToggle(VibBTN.Get(), Vibrate);
    if (Vibrate) {
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->Vibrate();
    }
}

void UIManager::OnClickRewardX() {
    RewardMeter* meter = rewardMeter.Get();
    // The amount comes from the angle at this very press, whichever of the claim and the
    // meter's own button handler runs first.
    if (meter) meter->OnClickReward();
    // ReceivedReward also stops the needle. With the angle sampled at 12 the amount is 300;
    // without a meter it is 0.
    const int amount = meter ? meter->ReceivedReward() : 0;
    if (AdManager* ads = AdManager::Instance.Get()) {
        // The amount is captured by value, so a later sample of the meter cannot alter a claim
        // already waiting on its ad.
        ads->ShowVideo(*this, [this, amount] {
            auto pay = [this, amount] { Wallet(GetWorld()).Earn(amount); };
            // A spawner is handed the payment to run itself; without one the wallet is credited
            // directly. Paying in both places would credit the reward twice.
            if (MoneySpawner* spawner = moneySpawner.Get()) spawner->ShowAddMoney(pay);
            else pay();
        });
    }
    HideScreen(MeterScreen.Get());
}

// Called when a rewarded ad loads, and undone by DisableWithRewardAds when one fails. The whole
// node is switched, so the button disappears instead of merely being disabled.
void UIManager::EnableWithRewardAds() {
    if (auto* button = MeterScreenBTN.Get()) button->GetNode()->SetActive(true);
}

void UIManager::DisableWithRewardAds() {
    if (auto* button = MeterScreenBTN.Get()) button->GetNode()->SetActive(false);
}

// The registered names are strings independent of the members: moneySpawner is listed as
// "moneySpwner" and rewardMeter as "rewardMiter". Renaming a member therefore need not change its
// string, and a lookup by name must use the string as spelled here.
void UIManager::DescribeFields(engine::FieldTable<UIManager>& fields) {
    fields.Add("LoadingScreen", &UIManager::LoadingScreen)
        .Add("LoadingIMG", &UIManager::LoadingIMG)
        .Add("LevelSelectionScreen", &UIManager::LevelSelectionScreen)
        .Add("Lvl1Select", &UIManager::Lvl1Select)
        .Add("Lvl2Select", &UIManager::Lvl2Select)
        .Add("LevelScreenCloseBTN", &UIManager::LevelScreenCloseBTN)
        .Add("SettingBTN", &UIManager::SettingBTN)
        .Add("StartScreen", &UIManager::StartScreen)
        .Add("LevelSelectBTN", &UIManager::LevelSelectBTN)
        .Add("GamePlayScreen", &UIManager::GamePlayScreen)
        .Add("playerDialog", &UIManager::playerDialog)
        .Add("waiterDialog", &UIManager::waiterDialog)
        .Add("MoneyTxts", &UIManager::MoneyTxts)
        .Add("MaxTextParent", &UIManager::MaxTextParent)
        .Add("HomeBTN", &UIManager::HomeBTN)
        .Add("SettingGamePlayBTN", &UIManager::SettingGamePlayBTN)
        .Add("MeterScreenBTN", &UIManager::MeterScreenBTN)
        .Add("moneySpwner", &UIManager::moneySpawner)
        .Add("NextLevelScreen", &UIManager::NextLevelScreen)
        .Add("NextLevel", &UIManager::NextLevel)
        .Add("NextWith10K", &UIManager::NextWith10K)
        .Add("CloseNextScreen", &UIManager::CloseNextScreen)
        .Add("SettingScreen", &UIManager::SettingScreen)
        .Add("SettingCloseBTN", &UIManager::SettingCloseBTN)
        .Add("MusicBTN", &UIManager::MusicBTN)
        .Add("VibBTN", &UIManager::VibBTN)
        .Add("ToggleON", &UIManager::ToggleON)
        .Add("ToggleOFF", &UIManager::ToggleOFF)
        .Add("MeterScreen", &UIManager::MeterScreen)
        .Add("RewardXBTN", &UIManager::RewardXBTN)
        .Add("BackToMeterBTN", &UIManager::BackToMeterBTN)
        .Add("rewardMiter", &UIManager::rewardMeter)
        .Method("OnClickTapToPlay", &UIManager::OnClickTapToPlay)
        .Method("LoadHomeScreen", &UIManager::LoadHomeScreen)
        .Method("OnLoadingScreenEnable", &UIManager::OnLoadingScreenEnable)
        .Method("OnClickMusic", &UIManager::OnClickMusic)
        .Method("OnClickVibrate", &UIManager::OnClickVibrate)
        .Method("OnClickRewardX", &UIManager::OnClickRewardX);
}
