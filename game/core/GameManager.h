#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

namespace engine {
class Navigation;
}

enum class GAME_STATE { None = 0, Start = 1, End = 2 };

/// The level's game state (nothing runs until play starts), its start-of-play event, the
/// stored level number that keeps upgrade keys apart, and the path-graph rescan that items
/// ask for when they are placed. A singleton of the level scene.
class GameManager final : public engine::Component {
public:
    // One per thread: several games may play side by side on their own threads (simulate).
    inline static thread_local engine::Handle<GameManager> Instance;

    GAME_STATE GameState = GAME_STATE::None;
    /// The world's navigation, found at creation so that items placed by the same scene can
    /// rescan from their own first activation.
    engine::Navigation* pathFinder = nullptr;
    /// Raised when play starts.
    engine::Event OnGameStart;

    /// Starts play: GameState becomes Start, then OnGameStart is raised.
    void OnGameStartEvent();
    /// Rescans every walkable grid so that agents route around the items present now.
    void ScanLand();
    /// The stored level number ("Level", 1 by default), read from the store every time.
    int Level() const;
    void SetLevel(int level);
    /// Erases the whole preference store: money, upgrades, unlocks, piles and flags.
    void ClearPreferences();

    static void DescribeFields(engine::FieldTable<GameManager>& fields);

protected:
    void OnCreate() override;
};
