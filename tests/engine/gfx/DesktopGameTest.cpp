// The game as a player starts it on a desktop: pizzeria in a window under Xvfb, stepped
// a few frames at the fixed delta, its screenshot read back and looked at.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

struct Screenshot {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    // RGB 0..255 at a place given in fractions of the picture from its top left.
    glm::vec3 At(float x, float y) const { return Pixel(static_cast<int>(x * width), static_cast<int>(y * height)); }
    glm::vec3 Pixel(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

class DesktopGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("PIZZERIA_TEST_BINARY_DIR") ? std::getenv("PIZZERIA_TEST_BINARY_DIR") : ".") /
                 "desktop-test" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    // Runs the game with a fresh preference store and returns its screenshot.
    Screenshot Play(const std::string& name, const std::string& arguments) {
        const fs::path picture = folder / (name + ".png");
        // Leak checking stays with the tests of our own code: at exit GLFW unloads Mesa,
        // whose remaining allocations LeakSanitizer cannot attribute to any module.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 '" PIZZERIA_BINARY "' --window --profile '" +
                                    (folder / (name + ".sqlite3")).string() + "' --screenshot '" + picture.string() + "' " +
                                    arguments + " > '" + (folder / (name + ".log")).string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << " (see its .log beside the picture)";
        Screenshot shot;
        int channels = 0;
        shot.pixels.reset(stbi_load(picture.string().c_str(), &shot.width, &shot.height, &channels, 3));
        EXPECT_NE(shot.pixels, nullptr) << picture;
        return shot;
    }

    fs::path folder;
};

// Warm floor tiles (#D9CBB0, every other tile a shade darker), lit from above.
bool IsFloor(const glm::vec3& colour) {
    return glm::distance(colour, glm::vec3(217, 203, 176)) < 24.0f || glm::distance(colour, glm::vec3(207, 194, 168)) < 24.0f;
}

// The money counter's panel: dark brown (#3B2416 at 80 %) over whatever lies behind.
bool IsMoneyPanel(const glm::vec3& colour) {
    return colour.r < 130.0f && colour.r > colour.g && colour.g > colour.b && colour.r + colour.g + colour.b < 330.0f;
}

bool IsBlank(const Screenshot& shot) {
    glm::vec3 first = shot.Pixel(0, 0);
    for (int y = 0; y < shot.height; y += 7) {
        for (int x = 0; x < shot.width; x += 7) {
            if (glm::distance(shot.Pixel(x, y), first) > 30.0f) return false;
        }
    }
    return true;
}

TEST_F(DesktopGameTest, TheHomeScreenAndLevelOneShowTheirFloorAndTheMoneyCounter) {
    const Screenshot home = Play("home", "--frames 20");
    ASSERT_NE(home.pixels, nullptr);
    EXPECT_EQ(home.width, 540);
    EXPECT_EQ(home.height, 960);
    EXPECT_FALSE(IsBlank(home));
    EXPECT_TRUE(IsMoneyPanel(home.At(0.65f, 0.065f)));

    const Screenshot level = Play("level1", "--level 1 --frames 20");
    ASSERT_NE(level.pixels, nullptr);
    EXPECT_FALSE(IsBlank(level));
    for (const auto& [x, y] : {std::pair{0.2f, 0.7f}, std::pair{0.8f, 0.6f}, std::pair{0.5f, 0.58f}}) {
        const glm::vec3 floor = level.At(x, y);
        EXPECT_TRUE(IsFloor(floor)) << x << ", " << y << ": " << floor.r << " " << floor.g << " " << floor.b;
    }
    EXPECT_TRUE(IsMoneyPanel(level.At(0.65f, 0.065f)));
}

TEST_F(DesktopGameTest, ADragToTheRightWalksTheChefRightWithTheCameraKeepingItInTheMiddle) {
    const std::string play = "--level 1 --frames 60";
    const Screenshot still = Play("still", play);
    const Screenshot walked = Play("walked", play + " --pointer '0 press 0.5 0.45; 1-40 move 0.85 0.45; 41 release 0.85 0.45'");
    ASSERT_NE(still.pixels, nullptr);
    ASSERT_NE(walked.pixels, nullptr);
    // The chef wears white; the walls are brick, from dark in shade to warm in the light
    // (the oven's red is brighter and its grey metal is not red at all).
    auto white = [](const glm::vec3& c) { return c.r > 225.0f && c.g > 225.0f && c.b > 220.0f; };
    auto wall = [](const glm::vec3& c) { return c.r > 110.0f && c.r < 200.0f && c.r - c.g > 50.0f && c.g > c.b; };
    struct Seen {
        double chefX = 0.0;
        int chef = 0;
        int wallOnTheRight = 0;
    };
    auto look = [&](const Screenshot& shot) {
        Seen seen;
        // Below the top bar and above the banner, where the level shows; the chef is looked
        // for around the middle only, where no plate, table top or price is white, and above
        // the first play's hand, which points up at the chef from below. The right wall is
        // counted below the back wall's height, which shows on both pictures.
        for (int y = shot.height / 8; y < shot.height * 7 / 8; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const glm::vec3 colour = shot.Pixel(x, y);
                const bool middle = x > shot.width * 0.35 && x < shot.width * 0.65 && y > shot.height * 0.38 &&
                                    y < shot.height * 0.49;
                if (middle && white(colour)) seen.chefX += x, ++seen.chef;
                if (x > shot.width / 2 && y > shot.height / 4 && wall(colour)) ++seen.wallOnTheRight;
            }
        }
        if (seen.chef > 0) seen.chefX /= seen.chef;
        return seen;
    };
    const Seen before = look(still);
    const Seen after = look(walked);
    ASSERT_GT(before.chef, 200) << "the chef before the walk";
    ASSERT_GT(after.chef, 200) << "the chef after the walk";
    EXPECT_NEAR(before.chefX, still.width / 2.0, 20.0);
    EXPECT_NEAR(after.chefX, walked.width / 2.0, 20.0) << "the camera followed";
    EXPECT_GT(after.wallOnTheRight, before.wallOnTheRight + 5000) << "the chef came nearer the right wall";
}

// Held against the back wall the drag finds no floor ahead, so the chef stays where it is
// and keeps running: between two frames a quarter of a stride apart only its arms and legs move.
TEST_F(DesktopGameTest, AChefRunningAgainstTheWallSwingsItsLimbsInPlace) {
    const std::string press = "--level 1 --pointer '0 press 0.5 0.5; 1-10 move 0.5 0.7'";
    const Screenshot early = Play("stride_a", press + " --frames 150");
    const Screenshot later = Play("stride_b", press + " --frames 162");
    ASSERT_NE(early.pixels, nullptr);
    ASSERT_NE(later.pixels, nullptr);
    // The chef in the middle of the picture, where the camera keeps it, clear of the machine,
    // its glow and the white of the spot to the right.
    const int left = early.width * 2 / 5;
    const int right = early.width * 14 / 25;
    const int top = early.height * 2 / 5;
    const int bottom = early.height * 21 / 40;
    auto white = [](const glm::vec3& c) { return c.r > 200.0f && c.g > 200.0f && c.b > 195.0f; };
    glm::vec2 centre[2] = {glm::vec2(0.0f), glm::vec2(0.0f)};
    int whites[2] = {0, 0};
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const glm::vec3 a = early.Pixel(x, y);
            const glm::vec3 b = later.Pixel(x, y);
            changed += glm::distance(a, b) > 40.0f ? 1 : 0;
            for (int i = 0; i < 2; ++i) {
                if (!white(i == 0 ? a : b)) continue;
                centre[i] += glm::vec2(x, y);
                ++whites[i];
            }
        }
    }
    ASSERT_GT(whites[0], 100) << "the chef's white jacket at the wall";
    ASSERT_GT(whites[1], 100) << "the chef's white jacket a quarter of a stride later";
    // Bobbing and swinging sleeves move the jacket's middle a few pixels; walking on for
    // these 12 frames would take it some 60.
    EXPECT_LT(glm::distance(centre[0] / float(whites[0]), centre[1] / float(whites[1])), 10.0f) << "the chef stood still";
    EXPECT_GT(changed, 150) << "pixels of swinging arms and legs";
}

// The frames of an animated picture: the last three, the screenshot and the two before it
// under its name with their frame numbers, and no others.
TEST_F(DesktopGameTest, ScreenshotsKeepTheLastFramesUnderTheScreenshotsName) {
    const Screenshot last = Play("walk", "--level 1 --frames 8 --screenshots 3");
    ASSERT_NE(last.pixels, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"walk-00006.png", "walk-00007.png", "walk.png"}));
}

}  // namespace
