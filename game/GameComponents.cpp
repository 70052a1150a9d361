/*
 * Fills a registry with the component classes the game uses: five engine functions add their own
 * groups, then the game's classes follow one by one. The quoted string is the key a class is filed
 * under, and the compiler doesn't compare it with the class name or with the data that uses it. A
 * new game component needs its header above and a Register line below before this function covers
 * it.
 */
#include "game/GameComponents.h"

#include "engine/gfx/GfxComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/core/GameManager.h"
#include "game/core/PrefabHolder.h"
#include "game/core/ServiceArea.h"
#include "game/delivery/Bike.h"
#include "game/delivery/BikeSpawner.h"
#include "game/delivery/DeliveryHandler.h"
#include "game/dining/Customer.h"
#include "game/dining/CustomerSpawner.h"
#include "game/dining/Door.h"
#include "game/dining/SleeperTable.h"
#include "game/dining/TableController.h"
#include "game/economy/MoneyController.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/SpaceController.h"
#include "game/kitchen/PizzaMaker.h"
#include "game/player/CameraFollower.h"
#include "game/player/Player.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/services/RemoteData.h"
#include "game/staff/OfficeManager.h"
#include "game/staff/Waiter.h"
#include "game/kitchen/OvenGlow.h"
#include "game/ui/FirstPlayHint.h"
#include "game/ui/MoreApps.h"
#include "game/ui/Notification.h"
#include "game/ui/PlayerDialog.h"
#include "game/ui/RewardMeter.h"
#include "game/ui/UIManager.h"
#include "game/ui/WaiterDialog.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterNavComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    engine::RegisterGfxComponents(registry);

    // The template argument picks the class and the string its key. The two are independent, so
    // renaming a class leaves its key, and the files that use it, as they were.
    registry.Register<GameManager>("GameManager");
    registry.Register<PrefabHolder>("PrefabHolder");
    registry.Register<Player>("Player");
    registry.Register<UIManager>("UIManager");
    registry.Register<PlayerDialog>("PlayerDialog");
    // The key "RewardMiter" is spelled differently from its class, as are "MoneySpwner",
    // "CustomerSpwner" and "BikeSpwner" below. Data must name these components by the key's
    // spelling; a key altered here alone would no longer match that data.
    registry.Register<RewardMeter>("RewardMiter");
    registry.Register<MoneySpawner>("MoneySpwner");
    registry.Register<MoreApps>("MoreApps");
    registry.Register<FirstPlayHint>("FirstPlayHint");
    registry.Register<OvenGlow>("OvenGlow");
    registry.Register<Notification>("Notification");
    registry.Register<AudioManager>("AudioManager");
    registry.Register<AdManager>("AdManager");
    registry.Register<RemoteData>("RemoteData");
    registry.Register<Customer>("Customer");
    registry.Register<CustomerSpawner>("CustomerSpwner");
    registry.Register<CameraFollower>("CameraFollower");
    registry.Register<PizzaMaker>("PizzaMaker");
    registry.Register<TableController>("TableController");
    registry.Register<MoneyController>("MoneyController");
    registry.Register<Waiter>("Waiter");
    registry.Register<OfficeManager>("OfficeManager");
    registry.Register<WaiterDialog>("WaiterDialog");
    registry.Register<DeliveryHandler>("DeliveryHandler");
    // Bike's error message about a missing parent uses this same spelling, so change both
    // together.
    registry.Register<BikeSpawner>("BikeSpwner");
    registry.Register<Bike>("Bike");
    registry.Register<SleeperTable>("SleeperTable");
    registry.Register<Door>("Door");
    registry.Register<ServiceArea>("ServiceArea");
    registry.Register<SpaceController>("SpaceController");
}
