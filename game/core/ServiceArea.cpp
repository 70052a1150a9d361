#include "game/core/ServiceArea.h"

#include <algorithm>

void ServiceArea::Join(engine::Component& member) {
    ServiceArea* area = Of(member);
    if (!area) return;
    auto& members = area->members_;
    // Members gone or moved away would otherwise pile up where tables come and go; the
    // lookups skip them meanwhile.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [area](const auto& handle) { return !handle || Of(*handle.Get()) != area; }),
                  members.end());
    // A move inside the area keeps the member's place in the order.
    if (std::find(members.begin(), members.end(), engine::Handle<engine::Component>(&member)) == members.end())
        members.emplace_back(&member);
}
