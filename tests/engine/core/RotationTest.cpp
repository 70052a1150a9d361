/*
 * Checks the Euler conversions in both directions: degrees to a rotation, seen in where it turns
 * +Z, and a rotation back to degrees.
 */
#include "engine/core/Rotation.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float epsilon = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, epsilon));
}

TEST(Rotation, AxesFollowTheLevelConvention) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;  // where +Z ends up
    };
    // A quarter turn about Y takes +Z to +X, and one about X takes it to -Y, so a positive X angle
    // tips it down.
    for (const Case& c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}},
                          Case{{0, 180, 0}, {0, 0, -1}}}) {
        EXPECT_TRUE(Near(engine::EulerToRotation(c.euler) * glm::vec3(0, 0, 1), c.forward))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

TEST(Rotation, EulerRoundTripsWithinZeroTo360) {
    for (const glm::vec3& euler : {glm::vec3(10, 20, 30), glm::vec3(350, 100, 5), glm::vec3(0, 270, 0),
                                   glm::vec3(45, 0, 300), glm::vec3(0, 0, 0)}) {
        EXPECT_TRUE(Near(engine::RotationToEuler(engine::EulerToRotation(euler)), euler))
            << euler.x << "," << euler.y << "," << euler.z;
    }
    // Angles come back in 0 to 360, so -90 returns as -90 + 360 = 270.
    EXPECT_TRUE(Near(engine::RotationToEuler(engine::EulerToRotation({0, -90, 0})), {0, 270, 0}));
}

}  // namespace
