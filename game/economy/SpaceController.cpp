/*
 * Sells a spot on the floor: while the player stands in its zone, a Paid spot drains the wallet
 * into its price and a Free one fills a bar that leads to a rewarded ad. Either way the unlock is
 * stored under the spot's position key and the item grows in its place. Entering the zone starts a
 * payment or fill task, which hands over to EventAfterFinishProgress and then AddItem. isTriggered
 * keeps that task going; isCompleting_, once set, bars a second unlock. On a later start the
 * stored key makes the first activation place the item at once, except for Event spots.
 */
#include "game/economy/SpaceController.h"

#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "game/core/GameManager.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/core/MoneyText.h"
#include "game/core/Services.h"
#include "game/core/Wallet.h"
#include "game/economy/PositionKey.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"

namespace {

// A price is paid in about this many frames, one note flying per frame.
constexpr int PaymentFrames = 20;
// An empty bar takes about 100 frames to fill.
constexpr float FreeFillPerFrame = 0.01f;
// Matches the 0.3 given to a note's jump, so the last note can land before the notes are
// destroyed.
constexpr double SettleSeconds = 0.3;


void ScanLand() {
    if (GameManager* game = GameManager::Instance.Get()) game->ScanLand();
}

}  // namespace

engine::EnumNames<EarnType> FieldEnumNames(EarnType) { return {{"Paid", EarnType::Paid}, {"Free", EarnType::Free}}; }

// The argument only picks the overload; its value is not read. NoteUnlock passes these same names
// to the ledger, so renaming one changes what is recorded there too.
engine::EnumNames<RewardType> FieldEnumNames(RewardType) {
    return {{"Table1", RewardType::Table1},           {"Table4", RewardType::Table4},
            {"TableSlip", RewardType::TableSlip},     {"PizzaMaker", RewardType::PizzaMaker},
            {"Delivery", RewardType::Delivery},       {"WaiterOffice", RewardType::WaiterOffice},
            {"PlayerOffice", RewardType::PlayerOffice}, {"Event", RewardType::Event}};
}

// The leading :: reaches the free function, which this member hides. The key follows the spot's
// place, so an unlock stored for the old place is not found after the spot is moved.
std::string SpaceController::PositionKey() const { return ::PositionKey(RestingPosition(*GetNode())); }

void SpaceController::OnFirstActive() {
    if (const Player* player = GetWorld().FindObjectOfType<Player>()) playerTransform = player->GetNode();
    AddItemDirectToEnv();
    if (engine::Image* progress = CostProgress.Get()) progress->SetFillAmount(0.0f);
    if (earnType == EarnType::Free) {
        // Replaces whatever price the scene gave, because FillProgress completes only when Cost is
        // 0.
        Cost = 0;
        ShowCost("Free");
        if (engine::Node* icon = RewardImg.Get()) icon->SetActive(true);
        progressPerCoin = FreeFillPerFrame;
    } else {
        ShowCost("$" + AbbreviatedMoney(Cost));
        if (Cost < 0) {
            engine::Log::Warning("SpaceController '" + GetNode()->Name() + "': Cost " + std::to_string(Cost) +
                                 " is below 0; the spot can never be paid");
        }
        // A price of 0 never pays a unit, so its fill step is never used.
        progressPerCoin = Cost != 0 ? 1.0f / static_cast<float>(Cost) : std::numeric_limits<float>::infinity();
    }
}

// Only the key's presence counts, not its value. The item appears at full size, without effect,
// sound or ledger entry, but OnAfterGetReward is still raised so that its listeners hear of the
// unlock on a later start too.
void SpaceController::AddItemDirectToEnv() {
    if (isCompleting_ || !Prefs(GetWorld()).HasKey(PositionKey())) return;
    // An Event spot stays usable after its unlock: the sleeper table offers it again.
    if (rewardType == RewardType::Event) return;
    isCompleting_ = true;
    SwitchOffZone();
    engine::Node* spot = GetNode();
    if (const engine::Template* item = ItemTemplate()) {
        GetWorld().Instantiate(*item, spot->Position(), spot->Rotation());
    }
    OnAfterGetReward.Raise();
    GetWorld().Destroy(spot);
}

void SpaceController::OnTriggerEnter(engine::Node& other) {
    if (!other.CompareTag("Player") || isTriggered || isCompleting_) return;
    isTriggered = true;
    StartTask(IncreaseProgress());
}

void SpaceController::OnTriggerLeave(engine::Node& other) {
    if (other.CompareTag("Player")) isTriggered = false;
}

engine::Task SpaceController::IncreaseProgress() { return earnType == EarnType::Paid ? PayProgress() : FillProgress(); }

// Units are paid singly, but the frame ends only when the remaining price is a multiple of
// tempHolder. A price of 100 gives 5 and takes 20 frames; 47 gives 2, pays one unit in the first
// frame and 2 in each later one, 24 frames in all. Leaving at 60 and coming back gives 3, so the
// rest takes 20 frames again.
engine::Task SpaceController::PayProgress() {
    std::vector<engine::Handle<engine::Node>> Cleaner;
    // Taken once from the price remaining at this entry: each frame pays a twentieth of it.
    const int tempHolder = Cost / PaymentFrames;
    // The wallet is asked before each unit, so running dry can stop the payment in the middle of a
    // frame. Cost keeps what is still owed for the next entry.
    while (isTriggered && Wallet(GetWorld()).Total() >= 1 && Cost >= 1) {
        Wallet(GetWorld()).Spend(1);
        --Cost;
        // Stored with the last unit, in the same frame: a run that ends before the item
        // has grown must not lose the price it took.
        if (Cost == 0) Prefs(GetWorld()).SetString(PositionKey(), UnlockValue);
        ShowCost("$" + std::to_string(Cost));
        if (engine::Image* progress = CostProgress.Get()) {
            progress->SetFillAmount(progress->FillAmount() + progressPerCoin);
        }
        // Below 20 the step is 0: the first test prevents a remainder by zero, and the price is
        // paid within one frame with no note flying.
        if (tempHolder != 0 && Cost % tempHolder == 0) {
            engine::Node* player = playerTransform.Get();
            if (player && MoneyPrefab) {
                engine::Node* note = GetWorld().Instantiate(*MoneyPrefab, player);
                note->SetLocalPosition(glm::vec3(0.0f));
                GetWorld().Tweens().Jump(*note, GetNode()->Position(), 1.0f, 1, 0.3f)
                    .SetEase(engine::Ease::InOutBounce);
                Cleaner.emplace_back(note);
            }
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitSeconds{SettleSeconds};
    for (auto note = Cleaner.rbegin(); note != Cleaner.rend(); ++note) GetWorld().Destroy(note->Get());
    Cleaner.clear();
    // Also reached when the player left right after the last unit, or when the price was 0 from
    // the start.
    if (Cost == 0) EventAfterFinishProgress();
}

// The image itself holds the progress, so stepping off early keeps it. A bar that is already full
// skips the loop, so stepping on again after an ad that gave no reward asks for another at once.
engine::Task SpaceController::FillProgress() {
    while (isTriggered) {
        engine::Image* progress = CostProgress.Get();
        if (!progress || progress->FillAmount() == 1.0f) break;
        // The image clamps the fill, so the sum lands on exactly 1.
        progress->SetFillAmount(progress->FillAmount() + progressPerCoin);
        co_await engine::NextFrame{};
    }
    const engine::Image* progress = CostProgress.Get();
    if (Cost == 0 && progress && progress->FillAmount() == 1.0f) EventAfterFinishProgress();
}

void SpaceController::EventAfterFinishProgress() {
    if (isCompleting_) return;
    if (earnType == EarnType::Free) {
        AdManager* ads = AdManager::Instance.Get();
        if (!ads) {
            engine::Log::Warning("SpaceController '" + GetNode()->Name() + "': no ad manager to show the rewarded ad");
            return;
        }
        // Bound to the spot: a reward granted after the level has gone touches nothing.
        ads->ShowVideo(*this, [this] {
            // isCompleting_ is set only once a reward comes, so a video that gives none leaves the
            // spot usable. This test drops a second reward that arrives after the first has
            // unlocked the spot.
            if (isCompleting_) return;
            isCompleting_ = true;
            NoteUnlock();
            StartTask(AddItem());
            Prefs(GetWorld()).SetString(PositionKey(), UnlockValue);
        });
        return;
    }
    isCompleting_ = true;
    NoteUnlock();
    // A price that was 0 from the start never enters the payment loop, so this is where its unlock
    // gets stored.
    Prefs(GetWorld()).SetString(PositionKey(), UnlockValue);
    StartTask(AddItem());
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowCounterWiseInterstitial();
}

void SpaceController::NoteUnlock() {
    PlayLedger* ledger = Ledger(GetWorld());
    if (!ledger) return;
    for (const auto& [name, value] : FieldEnumNames(RewardType{})) {
        if (value == rewardType) ledger->Unlocked(name, GetNode()->Name());
    }
}

// The spot is destroyed last, because the coroutine uses its node up to the end.
engine::Task SpaceController::AddItem() {
    SwitchOffZone();
    engine::World& world = GetWorld();
    const glm::vec3 at = GetNode()->Position();
    engine::Handle<engine::Node> item;
    if (const engine::Template* itemTemplate = ItemTemplate()) {
        item = world.Instantiate(*itemTemplate, at, GetNode()->Rotation());
    }
    if (engine::Node* made = item.Get()) {
        // Hidden at scale 0 while the effect plays. The item's parts already exist at that scale,
        // which is why position keys go through RestingPosition.
        made->SetLocalScale(glm::vec3(0.0f));
        engine::Handle<engine::Node> Vfx;
        if (SpawnVFX) {
            engine::Node* effect = world.Instantiate(*SpawnVFX, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            effect->SetLocalEulerAngles({270.0f, 0.0f, 0.0f});
            const glm::vec3 local = effect->LocalPosition();
            world.Tweens().LocalMove(*effect, {local.x, 0.5f, local.z}, 0.5f);
            Vfx = effect;
        }
        co_await engine::WaitSeconds{1.0};
        world.Destroy(Vfx.Get(), 3.0);
        // Asked of the handle again, as the item may have been destroyed during the wait.
        if (engine::Node* grown = item.Get()) {
            // The rescan below sees the item at its first, tiny size; once grown it blocks
            // its whole footprint, so the graph is scanned again then.
            world.Tweens().Scale(*grown, glm::vec3(1.0f), 0.7f).SetEase(engine::Ease::OutBounce).OnComplete([] {
                ScanLand();
            });
        }
    }
    // An Event spot, or one without a template, gets here with no wait. The shrink takes 1.0 and
    // the wait below 1.1, so the spot has vanished before it is destroyed.
    world.Tweens().Scale(*GetNode(), glm::vec3(0.0f), 1.0f).SetEase(engine::Ease::Linear);
    OnAfterGetReward.Raise();
    ScanLand();
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play(SoundName::REWARD);
        audio->Vibrate();
    }
    co_await engine::WaitSeconds{1.1};
    world.Destroy(GetNode());
}

// Event spots place no item, so they return before the lookup and log no error. For the others the
// enum's numeric value selects the template, so RewardType and the holder's templates must be
// reordered together.
const engine::Template* SpaceController::ItemTemplate() const {
    if (rewardType == RewardType::Event) return nullptr;
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    const engine::TemplateRef* item = prefabs ? &prefabs->ItemTemplate(static_cast<int>(rewardType)) : nullptr;
    if (!item || !*item) {
        engine::Log::Error("SpaceController '" + GetNode()->Name() +
                           "': the templates holder has no item template for reward type " +
                           std::to_string(static_cast<int>(rewardType)) + "; no item is placed");
        return nullptr;
    }
    return item->get();
}

void SpaceController::SwitchOffZone() {
    if (engine::BoxCollider* zone = GetComponent<engine::BoxCollider>()) zone->SetEnabled(false);
}

void SpaceController::ShowCost(const std::string& text) {
    if (engine::Text* label = CostTxt.Get()) label->text = text;
}

void SpaceController::DescribeFields(engine::FieldTable<SpaceController>& fields) {
    // The quoted names are the scene's field names and need not match the members: SpawnVFX is
    // read from "SpwenVFX".
    fields.Add("earnType", &SpaceController::earnType)
        .Add("rewardType", &SpaceController::rewardType)
        .Add("SpwenVFX", &SpaceController::SpawnVFX)
        .Add("MoneyPrefab", &SpaceController::MoneyPrefab)
        .Add("CostTxt", &SpaceController::CostTxt)
        .Add("CostProgress", &SpaceController::CostProgress)
        .Add("RewardImg", &SpaceController::RewardImg)
        .Add("Cost", &SpaceController::Cost)
        .Range(1, 10000000)
        .Add("OnAfterGetReward", &SpaceController::OnAfterGetReward)
        .Method("SetUpEnv", &SpaceController::SetUpEnv);
}
