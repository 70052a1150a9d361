/*
 * Holds the play state and passes level reads, level writes and erasure straight to the world's
 * preference store, keeping no copy of the stored values.
 */
#include "game/core/GameManager.h"

#include "engine/nav/Navigation.h"
#include "engine/scene/World.h"
#include "game/core/Services.h"

void GameManager::OnCreate() {
    Instance = this;
    pathFinder = GetWorld().GetSystem<engine::Navigation>();
}

void GameManager::OnGameStartEvent() {
    // Set before the event goes out, so a listener that reads GameState already finds Start. A
    // repeated call raises the event again.
    GameState = GAME_STATE::Start;
    if (OnGameStart.HasListeners()) OnGameStart.Raise();
}

void GameManager::ScanLand() {
    // In a world without Navigation the pointer stays null and the request does nothing.
    if (pathFinder) pathFinder->ScanAll();
}

int GameManager::Level() const { return Prefs(GetWorld()).GetInt("Level", 1); }

void GameManager::SetLevel(int level) { Prefs(GetWorld()).SetInt("Level", level); }

void GameManager::ClearPreferences() { Prefs(GetWorld()).DeleteAll(); }

void GameManager::DescribeFields(engine::FieldTable<GameManager>& fields) {
    fields.Method("OnGameStartEvent", &GameManager::OnGameStartEvent)
        .Method("ScanLand", &GameManager::ScanLand)
        .Method("ClearPreferences", &GameManager::ClearPreferences);
}
