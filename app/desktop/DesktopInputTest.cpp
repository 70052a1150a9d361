/*
 * Checks the scripted pointer and the window's command-line options without opening a window. The
 * script is played frame by frame into an engine::Pointer, whose edges and positions are compared
 * with values worked out by hand. The option tests pass an argv like main's through
 * TakeDesktopOptions, which rewrites it in place, then look at the returned options and, in one
 * test, at the arguments left over. The display test changes the process environment, so it puts
 * DISPLAY back at its end.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopOptions.h"
#include "PointerScript.h"
#include "engine/scene/Pointer.h"

namespace {

// Length is the last frame plus one, here 5 + 1. The loop runs one frame further to see that the
// pointer stays up at the place where it was released.
TEST(PointerScript, PressesSlidesAndLetsGoAtItsFrames) {
    PointerScript script;
    std::string error;
    ASSERT_TRUE(PointerScript::Parse("0 press 0.5 0.5; 1-4 move 0.5 0.9; 5 release 0.5 0.9", script, error)) << error;
    EXPECT_EQ(script.Length(), 6);
    engine::Pointer pointer;
    const glm::vec2 screen(100, 200);
    std::vector<glm::vec2> seen;
    for (int frame = 0; frame < 7; ++frame) {
        script.Apply(frame, screen, pointer);
        pointer.Latch();
        EXPECT_EQ(pointer.WentDown(), frame == 0) << frame;
        EXPECT_EQ(pointer.WentUp(), frame == 5) << frame;
        EXPECT_EQ(pointer.Held(), frame < 5) << frame;
        seen.push_back(pointer.Position());
    }
    // The slide moves in even steps from where the press was to its end.
    EXPECT_EQ(seen[0], glm::vec2(50, 100));
    // On a screen 200 high the move goes from 0.5 * 200 = 100 to 0.9 * 200 = 180 over frames 1 to
    // 4, so each frame adds 20. The steps are float arithmetic, hence the tolerance.
    EXPECT_NEAR(seen[1].y, 120.0f, 1e-3f);
    EXPECT_NEAR(seen[2].y, 140.0f, 1e-3f);
    EXPECT_NEAR(seen[4].y, 180.0f, 1e-3f);
    EXPECT_EQ(seen[6], glm::vec2(50, 180));
}

TEST(PointerScript, MalformedScriptsAreRefusedWithTheirFault) {
    // fault is a fragment looked for inside the error text, so the message around it may be
    // reworded.
    struct Case {
        const char* text;
        const char* fault;
    };
    for (auto [text, fault] : std::initializer_list<Case>{{"0 press 0.5", "expected"},
                                                          {"x press 0.5 0.5", "not a frame number"},
                                                          {"0 tap 0.5 0.5", "unknown action"},
                                                          {"3 press 0 0; 2 release 0 0", "frames must rise"},
                                                          {"4-2 move 0 0", "frames must rise"}}) {
        PointerScript script;
        std::string error;
        EXPECT_FALSE(PointerScript::Parse(text, script, error)) << text;
        EXPECT_NE(error.find(fault), std::string::npos) << text << ": " << error;
    }
    PointerScript empty;
    std::string error;
    EXPECT_TRUE(PointerScript::Parse("", empty, error));
    EXPECT_TRUE(empty.Empty());
}

// argv as main gets it: writable strings and a null after the last.
struct Arguments {
    // pointers refers into the buffers of the member words, not of the parameter with the same
    // name. A copy of this struct would still point into the original, and words must not change
    // afterwards.
    explicit Arguments(std::vector<std::string> words) : words(std::move(words)) {
        for (std::string& word : this->words) pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(pointers.size()) - 1; }
    // Reads through pointers, because TakeDesktopOptions rearranges those and leaves words as it
    // was.
    std::vector<std::string> Rest(int count) const { return {pointers.begin(), pointers.begin() + count}; }
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

TEST(DesktopOptions, TheWindowsOwnOptionsAreTakenAndTheRestStays) {
    Arguments args({"pizzeria", "--level", "1", "--screenshot", "a.png", "--frames", "40", "--size", "360x640",
                    "--pointer", "0 press 0.5 0.5", "--no-vsync", "--screenshots", "12", "--seed", "3"});
    int count = args.Count();
    const DesktopOptions options = TakeDesktopOptions(count, args.pointers.data());
    EXPECT_TRUE(options.errors.empty());
    EXPECT_EQ(args.Rest(count), (std::vector<std::string>{"pizzeria", "--level", "1", "--seed", "3"}));
    // Five arguments are left, so the terminating null must have moved to index 5.
    EXPECT_EQ(args.pointers[static_cast<std::size_t>(count)], nullptr);
    EXPECT_TRUE(options.window);
    EXPECT_TRUE(options.windowRequired);
    EXPECT_EQ(options.screenshotPath, "a.png");
    EXPECT_EQ(options.frames, 40);
    EXPECT_EQ(options.width, 360);
    EXPECT_EQ(options.height, 640);
    EXPECT_EQ(options.pointerScript, "0 press 0.5 0.5");
    EXPECT_FALSE(options.vsync);
    EXPECT_EQ(options.screenshots, 12);
}

// Either display variable is enough for a window by default, so WAYLAND_DISPLAY is cleared and
// DISPLAY alone decides. The old value is copied first because setenv may invalidate what getenv
// returned; after that, display only tells whether the variable was set.
TEST(DesktopOptions, AWindowOpensByDefaultOnlyWithADisplay) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* display;
        std::vector<std::string> words;
        bool window;
    };
    for (const auto& [value, words, window] : std::vector<Case>{{"", {"pizzeria"}, false},
                                                                {":0", {"pizzeria"}, true},
                                                                {":0", {"pizzeria", "--headless"}, false},
                                                                {"", {"pizzeria", "--window"}, true}}) {
        ::setenv("DISPLAY", value, 1);
        Arguments args(words);
        int count = args.Count();
        EXPECT_EQ(TakeDesktopOptions(count, args.pointers.data()).window, window) << value << " " << words.back();
    }
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    else ::unsetenv("DISPLAY");
}

// Covers a count below the minimum, a missing value, a size without an x, a size under 90x160, and
// options that contradict or need each other.
TEST(DesktopOptions, BadValuesAreReported) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"pizzeria", "--frames", "0"},
             {"pizzeria", "--frames"},
             {"pizzeria", "--size", "big"},
             {"pizzeria", "--size", "20x20"},
             {"pizzeria", "--headless", "--screenshot", "a.png"},
             {"pizzeria", "--screenshot", "a.png", "--screenshots", "0"},
             {"pizzeria", "--screenshots", "5"}}) {
        Arguments args(words);
        int count = args.Count();
        EXPECT_FALSE(TakeDesktopOptions(count, args.pointers.data()).errors.empty()) << words.back();
    }
}

}  // namespace
