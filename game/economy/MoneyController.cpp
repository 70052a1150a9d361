#include "game/economy/MoneyController.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/RenderBounds.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "game/core/PlayLedger.h"
#include "game/core/PrefabHolder.h"
#include "game/core/Services.h"
#include "game/core/Wallet.h"
#include "game/economy/PositionKey.h"
#include "game/economy/SpaceController.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"

namespace {

// Money units one note is worth.
constexpr int NoteValue = 5;

// The key holds a text, as a spot's unlock does, rather than a count. A count other than 0
// answers at the first lookup: a pile's key holds one every time a note arrives.
bool HoldsText(const engine::PreferenceStore& prefs, const std::string& key) {
    return prefs.GetInt(key, 0) == 0 && prefs.HasKey(key) &&
           prefs.GetInt(key, std::numeric_limits<int>::min()) == std::numeric_limits<int>::min();
}

}  // namespace

int MoneyController::NoteCount() const {
    const engine::Node* parent = PrefabParent.Get();
    return parent ? parent->ChildCount() : 0;
}

void MoneyController::StoreCount() {
    if (!store_) store_ = &Prefs(GetWorld());
    engine::PreferenceStore& prefs = *store_;
    const std::string& key = KeyText();
    if (HoldsText(prefs, key)) {
        if (!keyClashLogged_)
            engine::Log::Error("MoneyController: the pile \"" + GetNode()->Name() + "\" stands where a spot's unlock is kept (" + key +
                               "); its count is not stored, so that the unlock stays");
        keyClashLogged_ = true;
        return;
    }
    prefs.SetInt(key, NoteCount());
}

std::string MoneyController::PositionKey() const { return KeyText(); }

const std::string& MoneyController::KeyText() const {
    const glm::vec3 place = RestingPosition(*GetNode());
    // The key is a function of the place alone (written in the classic locale), so the same
    // place to the bit gives the same text.
    if (!keyKnown_ || std::memcmp(&place, &keyPlace_, sizeof place) != 0) {
        keyText_ = ::PositionKey(place);
        keyPlace_ = place;
        keyKnown_ = true;
    }
    return keyText_;
}

int MoneyController::RecoverStrayNotes() {
    const engine::Node* root = GetNode()->Root();
    if (root == GetNode()) return 0;
    engine::PreferenceStore& prefs = Prefs(GetWorld());
    // Only an item bought from a spot grew: its spot's unlock is kept where the item stands.
    const glm::vec3 from = root->Position();
    const std::string spotKey = ::PositionKey(from);
    if (!prefs.HasKey(spotKey)) return 0;
    const std::string ownKey = PositionKey();
    const glm::vec3 to = RestingPosition(*GetNode());
    const glm::vec3 way = to - from;
    const float length = glm::dot(way, way);
    if (length <= 0.0f) return 0;
    std::vector<std::string> otherPiles;
    for (const MoneyController* pile : GetWorld().FindObjectsOfType<MoneyController>()) {
        if (pile != this) otherPiles.push_back(pile->PositionKey());
    }
    // A key rounds each coordinate to 0.005; the growth overshoots its size a little.
    constexpr float Rounding = 0.01f;
    constexpr float Overshoot = 1.1f;
    int recovered = 0;
    for (const auto& [key, value] : prefs.Snapshot()) {
        if (key == ownKey || value.kind != engine::PreferenceValue::Kind::Int) continue;
        if (std::find(otherPiles.begin(), otherPiles.end(), key) != otherPiles.end()) continue;
        const std::optional<glm::vec3> at = PositionOfKey(key);
        if (!at) continue;
        const float along = glm::dot(*at - from, way) / length;
        if (along < 0.0f || along > Overshoot || glm::distance(from + way * along, *at) > Rounding) continue;
        const int notes = value.intValue;
        engine::Log::Warning("MoneyController: " + std::to_string(notes) + " notes of the pile \"" + GetNode()->Name() +
                             "\" were kept under " + key + ", taken while its item was still growing; they join the pile under " +
                             ownKey);
        recovered += std::max(0, notes);
        if (key == spotKey) prefs.SetString(key, SpaceController::UnlockValue);
        else prefs.DeleteKey(key);
    }
    return recovered;
}

glm::vec3 MoneyController::SlotPosition(int index) const {
    const int row = std::max(1, Row);
    const int layer = row * std::max(1, Column);
    index = std::max(0, index);
    return {-(PrefabScale.x + Spacing.x) * static_cast<float>((index % layer) / row),
            (PrefabScale.y + Spacing.y) * static_cast<float>(index / layer),
            -(PrefabScale.z + Spacing.z) * static_cast<float>(index % row)};
}

void MoneyController::MeasureNote(const engine::Template& note) {
    engine::Node* probe = GetWorld().Instantiate(note);
    const auto bounds = engine::RenderBounds(*probe);
    GetWorld().DestroyImmediate(probe);
    if (!bounds) {
        engine::Log::Warning("MoneyController: the note \"" + note.Name() + "\" draws nothing to measure; the pile keeps its note size");
        return;
    }
    PrefabScale = bounds->Size();
}

const engine::Template* MoneyController::NoteTemplate() const {
    if (MoneyPrefab) return MoneyPrefab.get();
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    return prefabs && prefabs->Money ? prefabs->Money.get() : nullptr;
}

bool MoneyController::CanBuildNotes() const {
    if (!PrefabParent) return false;
    if (NoteTemplate()) return true;
    engine::Log::Error("MoneyController: the pile \"" + GetNode()->Name() + "\" has no note template to build notes from");
    return false;
}

void MoneyController::AdoptFormerCount() {
    engine::PreferenceStore& prefs = Prefs(GetWorld());
    const std::string key = PositionKey();
    if (prefs.HasKey(key)) return;
    for (const glm::vec3& former : formerPositions) {
        const std::string formerKey = ::PositionKey(former);
        if (formerKey == key || !prefs.HasKey(formerKey) || HoldsText(prefs, formerKey)) continue;
        const int count = prefs.GetInt(formerKey, 0);
        // Both changes go out in this frame's one commit.
        prefs.SetInt(key, count);
        prefs.DeleteKey(formerKey);
        engine::Log::Info("MoneyController: the pile \"" + GetNode()->Name() + "\" takes its " + std::to_string(count) +
                          " notes from where it stood before, " + formerKey);
        return;
    }
}

void MoneyController::CreateHeap() {
    engine::Node* parent = PrefabParent.Get();
    const engine::Template* note = NoteTemplate();
    if (!parent || !note) return;
    const int index = parent->ChildCount();
    GetWorld().Instantiate(*note, parent)->SetLocalPosition(SlotPosition(index));
}

void MoneyController::OnFirstActive() {
    if (const PrefabHolder* prefabs = PrefabHolder::Instance.Get(); prefabs && prefabs->Money) MeasureNote(*prefabs->Money);
    PrefabParent = GetNode()->ChildCount() > 0 ? GetNode()->Child(0) : nullptr;
    if (!PrefabParent) engine::Log::Error("MoneyController: the pile \"" + GetNode()->Name() + "\" has no note node (a first child); it takes no notes");
    if (const Player* player = GetWorld().FindObjectOfType<Player>()) playerTransform = player->GetNode();

    AdoptFormerCount();
    const int stray = RecoverStrayNotes();
    const engine::PreferenceStore& prefs = Prefs(GetWorld());
    const std::string key = PositionKey();
    // Without a stored count the notes placed at design time stay as they are.
    if (!prefs.HasKey(key) && stray == 0) return;
    const int stored = prefs.GetInt(key, 0) + stray;
    // Stored at once: the stray keys are gone already, whatever happens to the notes.
    if (stray > 0 && !HoldsText(prefs, key)) Prefs(GetWorld()).SetInt(key, stored);
    if (stored == 0) {
        if (engine::Node* parent = PrefabParent.Get()) {
            while (parent->ChildCount() > 0) GetWorld().DestroyImmediate(parent->Child(parent->ChildCount() - 1));
        }
        return;
    }
    if (!CanBuildNotes()) return;
    for (int i = 0; i < stored; ++i) CreateHeap();
}

void MoneyController::MoneyArrived(engine::Node* money) {
    if (!money) return;
    if (isTriggered) {
        // A pile takes no notes while the player stands on it; this one joins it afterwards.
        refused_.emplace_back(money);
        return;
    }
    engine::Node* parent = PrefabParent.Get();
    if (!parent) return;
    const int index = parent->ChildCount();
    money->SetParent(parent, true);
    GetWorld().Tweens().LocalJump(*money, SlotPosition(index), 2.0f, 1, 0.3f);
    StoreCount();
}

void MoneyController::OnTriggerEnter(engine::Node& other) {
    if (!other.CompareTag("Player")) return;
    isTriggered = true;
    StartTask(AddMoneyToPlayer());
}

void MoneyController::OnTriggerLeave(engine::Node& other) {
    if (!other.CompareTag("Player")) return;
    isTriggered = false;
    std::vector<engine::Handle<engine::Node>> waiting;
    waiting.swap(refused_);
    for (const auto& note : waiting) MoneyArrived(note.Get());
}

PlayLedger* MoneyController::RunLedger() {
    if (!ledger_) ledger_ = Ledger(GetWorld());
    return ledger_;
}

engine::Task MoneyController::AddMoneyToPlayer() {
    std::vector<engine::Handle<engine::Node>> flown;
    for (;;) {
        engine::Node* parent = PrefabParent.Get();
        if (!isTriggered || !parent || parent->ChildCount() == 0) break;
        // The player is paid unit by unit and a note leaves at every multiple of its value,
        // so a note pays the units up to the next multiple: earned at once, as each earning
        // stores the total and rewrites the money labels.
        Wallet wallet(GetWorld());
        const int past = wallet.Total() % NoteValue;
        wallet.Earn(past > 0 ? NoteValue - past : past < 0 ? -past : NoteValue);
        if (PlayLedger* ledger = RunLedger()) ledger->NoteCollected();

        engine::Node* note = parent->Child(parent->ChildCount() - 1);
        flown.emplace_back(note);
        note->SetParent(playerTransform.Get(), true);
        // A note that has only just arrived is still jumping to its slot, which would pull it back.
        GetWorld().Tweens().Kill(*note);
        GetWorld().Tweens().LocalJump(*note, glm::vec3(0.0f), 1.0f, 1, 0.2f).SetEase(engine::Ease::Linear);
        // Stored with the money it just added, so a crash before the end of the visit can
        // neither give this note back nor take its money away.
        StoreCount();
        if (AudioManager* audio = AudioManager::Instance.Get()) {
            audio->Play(SoundName::EARNING);
            audio->Vibrate();
        }
        if (AdManager* ads = AdManager::Instance.Get()) ads->ShowCounterWiseInterstitial();
        co_await engine::NextFrame{};
    }
    co_await engine::WaitSeconds{0.21};
    for (auto note = flown.rbegin(); note != flown.rend(); ++note) GetWorld().Destroy(note->Get());
    StoreCount();
}

void MoneyController::AddMoneyInEditor(int Money) {
    if (MoneyPrefab) MeasureNote(*MoneyPrefab);
    PrefabParent = GetNode()->ChildCount() > 0 ? GetNode()->Child(0) : nullptr;
    if (!PrefabParent) {
        engine::Log::Error("MoneyController: the pile \"" + GetNode()->Name() + "\" has no note node (a first child) to fill");
        return;
    }
    if (!CanBuildNotes()) return;
    for (int i = 0; i < Money; i += NoteValue) CreateHeap();
}

void MoneyController::CleanParent() {
    if (GetNode()->ChildCount() == 0) return;
    engine::Node* parent = GetNode()->Child(0);
    while (parent->ChildCount() > 0) GetWorld().DestroyImmediate(parent->Child(parent->ChildCount() - 1));
}

void MoneyController::DescribeFields(engine::FieldTable<MoneyController>& fields) {
    // The grid divides by both; the loader refuses a file's value below 1.
    fields.Add("Raw", &MoneyController::Row)
        .Range(1, 100)
        .Add("Column", &MoneyController::Column)
        .Range(1, 100)
        .Add("Spacing", &MoneyController::Spacing)
        .Add("MoneyPrefab", &MoneyController::MoneyPrefab)
        .Add("formerPositions", &MoneyController::formerPositions);
}
