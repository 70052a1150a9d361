/*
 * Checks that the collider types can be found by name after registration, that they list the
 * expected fields in order, and that values assigned through those fields reach a real
 * BoxCollider.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

// Keeps the order in which the type lists its fields, so the comparisons below fail on a
// reordering as well as on a missing or extra name.
std::vector<std::string> FieldNames(const engine::ComponentType& type) {
    std::vector<std::string> names;
    for (const engine::FieldBinding& field : type.Fields()) names.push_back(field.name);
    return names;
}

TEST(PhysicsComponents, CollidersAreKnownByNameWithTheirSceneFields) {
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    ASSERT_NE(registry.Find("SphereCollider"), nullptr);
    ASSERT_NE(registry.Find("CapsuleCollider"), nullptr);
    EXPECT_EQ(FieldNames(*registry.Find("CapsuleCollider")),
              (std::vector<std::string>{"center", "isTrigger", "movingBody", "radius", "height", "direction"}));
    const engine::ComponentType* box = registry.Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FieldNames(*box), (std::vector<std::string>{"center", "isTrigger", "movingBody", "size"}));

    engine::World world;
    auto* collider = dynamic_cast<engine::BoxCollider*>(box->AddTo(*world.CreateNode("zone")));
    ASSERT_NE(collider, nullptr);
    engine::FieldValue size;
    // A vector value has four components and the box size uses the first three, so the trailing 0
    // is dropped and (2, 1, 3) is read back.
    size.vector = {2, 1, 3, 0};
    box->FindField("size")->assign(*collider, size);
    engine::FieldValue trigger;
    trigger.boolean = true;
    box->FindField("isTrigger")->assign(*collider, trigger);
    EXPECT_EQ(collider->Size(), glm::vec3(2, 1, 3));
    EXPECT_TRUE(collider->IsTrigger());
}

}  // namespace
