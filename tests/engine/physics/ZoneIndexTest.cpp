#include "engine/physics/ZoneIndex.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

using engine::Bounds;
using engine::TriggerProxy;

std::vector<int> EveryZoneTouching(const std::vector<TriggerProxy>& zones, const Bounds& box) {
    std::vector<int> found;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (zones[i].bounds.Intersects(box)) found.push_back(static_cast<int>(i));
    }
    return found;
}

// Whatever the layout (a crowded floor, zones far apart that force coarse cells, a zone
// far larger than the rest, one that is not a number), a query finds exactly the zones a
// test of every zone finds, each once, touching faces included.
TEST(ZoneIndex, FindsExactlyTheZonesThatTestingEveryZoneFinds) {
    struct Layout {
        const char* name;
        float spread;     // zones placed over [-spread, spread] on x and z
        float largest;    // the widest zone's edge
        bool notANumber;  // one zone's box is NaN
    };
    for (const Layout& layout : std::initializer_list<Layout>{{"crowded floor", 10.0f, 3.0f, false},
                                                             {"far apart", 100000.0f, 2.0f, false},
                                                             {"one huge zone", 20.0f, 60.0f, false},
                                                             {"a zone not a number", 10.0f, 3.0f, true}}) {
        engine::Random::Seed(5);
        auto range = [](float min, float max) { return engine::Random::Range(min, max); };
        std::vector<TriggerProxy> zones(60);
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const float edge = i == 0 ? layout.largest : range(0.5f, std::min(3.0f, layout.largest));
            const glm::vec3 centre(range(-layout.spread, layout.spread), 0.0f, range(-layout.spread, layout.spread));
            zones[i].bounds = Bounds::FromCenterSize(centre, {edge, 1.0f, edge});
        }
        if (layout.notANumber) zones[7].bounds.min.x = std::numeric_limits<float>::quiet_NaN();
        engine::ZoneIndex index;
        index.Build(zones);
        std::vector<int> found;
        for (int query = 0; query < 300; ++query) {
            // Every third box starts where a zone ends, to test touching faces.
            glm::vec3 centre(range(-layout.spread, layout.spread), 0.0f, range(-layout.spread, layout.spread));
            Bounds box = Bounds::FromCenterSize(centre, glm::vec3(range(0.2f, 4.0f)));
            if (query % 3 == 0) {
                const Bounds& zone = zones[static_cast<std::size_t>(query) % zones.size()].bounds;
                box = {{zone.max.x, zone.min.y, zone.min.z}, {zone.max.x + 1.0f, zone.max.y, zone.max.z}};
            }
            index.Query(box, found);
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, EveryZoneTouching(zones, box)) << layout.name << ", query " << query;
        }
    }
}

}  // namespace
