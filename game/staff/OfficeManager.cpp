#include "game/staff/OfficeManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tasks/TaskScheduler.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/UIManager.h"
#include "game/ui/WaiterDialog.h"

namespace {

constexpr double HireInterval = 3.0;

WaiterDialog* CurrentWaiterDialog() {
    UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->waiterDialog.Get() : nullptr;
}

}  // namespace

engine::EnumNames<Office_For> FieldEnumNames(Office_For) {
    return {{"Waiter", Office_For::Waiter}, {"Owner", Office_For::Owner}};
}

void OfficeManager::OnFirstActive() {
    // A player already standing in the new office keeps the dialog it is looking at.
    if (!isTriggered) {
        if (UIManager* ui = UIManager::Instance.Get()) {
            if (WaiterDialog* dialog = ui->waiterDialog.Get()) dialog->Hide();
            if (PlayerDialog* dialog = ui->playerDialog.Get()) dialog->Hide();
        }
    }
    if (GameManager* game = GameManager::Instance.Get()) {
        game->ScanLand();
        // An office bought during play has missed the start it waits for; without this it
        // would hire nobody, whatever the player buys in its dialog, until the next start.
        if (game->GameState == GAME_STATE::Start) OnStart();
        else game->OnGameStart.Add(*this, [this] { OnStart(); });
    }
}

void OfficeManager::OnStart() {
    ManageWaiterCount();
    // Bound to this office: the dialog outlives the level.
    if (WaiterDialog* dialog = CurrentWaiterDialog()) dialog->OnUpdateVars.Add(*this, [this] { ManageWaiterCount(); });
}

void OfficeManager::ManageWaiterCount() {
    if (office_For == Office_For::Owner || hiring_) return;
    StartTask(AddWaiters());
}

engine::Task OfficeManager::AddWaiters() {
    hiring_ = true;
    int RemainWaiters = TargetWaiters() - WaiterCount();
    for (int i = 0; i < RemainWaiters; ++i) {
        AddWaiter();
        co_await engine::WaitSeconds{HireInterval};
        // A purchase made meanwhile raised the target: this run hires for it too, still 3 s
        // apart, where a second run counting the same missing waiters would overshoot it.
        RemainWaiters = i + 1 + TargetWaiters() - WaiterCount();
    }
    hiring_ = false;
}

void OfficeManager::AddWaiter() {
    if (office_For != Office_For::Waiter) return;
    engine::Node* spawner = WaiterSpawner.Get();
    const PrefabHolder* prefabs = PrefabHolder::Instance.Get();
    if (!spawner || !prefabs || !prefabs->WaiterPrefab) {
        engine::Log::Error("OfficeManager '" + GetNode()->Name() +
                           "': cannot hire a waiter without WaiterSpwner and the WaiterPrefab template");
        return;
    }
    engine::Node* waiter = GetWorld().Instantiate(*prefabs->WaiterPrefab, spawner);
    waiter->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

int OfficeManager::WaiterCount() const {
    const engine::Node* spawner = WaiterSpawner.Get();
    return spawner ? spawner->ChildCount() : 0;
}

int OfficeManager::TargetWaiters() const {
    const WaiterDialog* dialog = CurrentWaiterDialog();
    return dialog ? 2 * dialog->CountLevel() : 0;
}

Dialog* OfficeManager::OfficeDialog() const {
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui) return nullptr;
    if (office_For == Office_For::Owner) return ui->playerDialog.Get();
    return ui->waiterDialog.Get();
}

void OfficeManager::OnTriggerEnter(engine::Node& other) {
    if (!other.CompareTag("Player") || isTriggered) return;
    isTriggered = true;
    if (Dialog* dialog = OfficeDialog()) dialog->Show();
}

void OfficeManager::OnTriggerLeave(engine::Node& other) {
    if (!other.CompareTag("Player")) return;
    isTriggered = false;
    if (Dialog* dialog = OfficeDialog()) dialog->Hide();
}

void OfficeManager::DescribeFields(engine::FieldTable<OfficeManager>& fields) {
    fields.Add("office_For", &OfficeManager::office_For)
        .Add("WaiterSpwner", &OfficeManager::WaiterSpawner);
}
