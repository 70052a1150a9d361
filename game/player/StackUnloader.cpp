#include "game/player/StackUnloader.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/player/CarriedStack.h"

bool StackUnloader::InFlight(const engine::Node* item) const {
    return std::any_of(arriving_.begin(), arriving_.end(), [item](const auto& entry) { return entry.Get() == item; });
}

engine::Task StackUnloader::Unload(engine::Handle<CarriedStack> server, Landing landing, PutDown putDown) {
    ++running_;
    unloading_ = true;
    while (staying_) {
        CarriedStack* stack = server.Get();
        engine::Node* item = stack ? stack->GetLastPizza() : nullptr;
        if (!item) break;
        if (InFlight(item)) {
            // An overlapping unload of this server is carrying it over; the next one is
            // ours once it has landed.
            co_await engine::WaitSeconds{0.1};
            continue;
        }
        const std::optional<glm::vec3> at = landing();
        if (!at) break;
        engine::World& world = stack->GetWorld();
        const engine::Handle<engine::Node> carried = item;
        arriving_.push_back(carried);
        // The jump onto the server's stack may still be running; this one replaces it.
        world.Tweens().Kill(*item);
        world.Tweens().Jump(*item, *at, 1.0f, 1, 0.5f);
        co_await engine::WaitSeconds{0.1};
        arriving_.erase(std::remove(arriving_.begin(), arriving_.end(), carried), arriving_.end());
        engine::Node* landed = carried.Get();
        if (!landed || !putDown(*landed)) continue;
        if (const CarriedStack* giver = server.Get()) giver->HandOverFeedback();
    }
    co_await engine::WaitSeconds{0.41};
    unloading_ = --running_ > 0;
}
