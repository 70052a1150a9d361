/*
 * Splits the window's options from the rest of the command line. TakeDesktopOptions walks argv
 * once, fills a DesktopOptions and packs the arguments it does not know towards the front, then
 * settles the choices that depend on several options together. Faults are gathered in errors and
 * do not stop the walk, so the caller has to look there before using the result.
 */
#include "DesktopOptions.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Each number must fill its side of the x: in "360x640" the first strtol has to stop at index 3
// and the second at the end of the text. width and height are written only on success, so a
// refused size leaves the defaults in place.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w < 90 || h < 160 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

DesktopOptions TakeDesktopOptions(int& argc, char** argv) {
    DesktopOptions options;
    options.window = HasDisplay();
    bool headless = false;
    bool windowAsked = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i past the value, so that it is neither read as an option nor kept. The next word
        // is used even if it starts with dashes.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                options.errors.push_back(arg + " needs a value");
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--window") {
            windowAsked = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-vsync") {
            options.vsync = false;
        } else if (arg == "--size") {
            if (const char* text = value(); text && !ParseSize(text, options.width, options.height))
                options.errors.push_back("--size: expected WIDTHxHEIGHT (at least 90x160), not " + std::string(text));
        } else if (arg == "--screenshot") {
            if (const char* text = value()) options.screenshotPath = text;
        } else if (arg == "--frames") {
            if (const char* text = value()) {
                char* end = nullptr;
                const long frames = std::strtol(text, &end, 10);
                // Text without digits gives 0 and an overflow gives the limit of long, so the
                // range check refuses both; trailing text, as in "40x", is caught through end.
                if (*end != '\0' || frames < 1 || frames > 1000000) options.errors.push_back("--frames: not a frame count: " + std::string(text));
                else options.frames = static_cast<int>(frames);
            }
        } else if (arg == "--screenshots") {
            if (const char* text = value()) {
                char* end = nullptr;
                const long count = std::strtol(text, &end, 10);
                if (*end != '\0' || count < 1 || count > 1000) options.errors.push_back("--screenshots: not a picture count (1..1000): " + std::string(text));
                else options.screenshots = static_cast<int>(count);
            }
        } else if (arg == "--pointer") {
            if (const char* text = value()) options.pointerScript = text;
        } else {
            // kept never passes i, so this overwrites only entries that have already been read.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // kept is at most the old argc, so the null fits in the slot where main's argv already ends
    // with one.
    argv[argc] = nullptr;
    if (headless && (windowAsked || !options.screenshotPath.empty()))
        options.errors.push_back("--headless cannot take a screenshot or open a window");
    if (options.screenshots > 1 && options.screenshotPath.empty()) options.errors.push_back("--screenshots needs --screenshot FILE");
    options.windowRequired = windowAsked || !options.screenshotPath.empty();
    // --headless wins over a display that is present; its clash with a requested window was
    // reported above.
    options.window = !headless && (options.window || options.windowRequired);
    // 0 means that no valid --frames was given, as the parser refuses 0. Without a limit there
    // would be no last frame to picture.
    if (!options.screenshotPath.empty() && options.frames == 0) options.frames = 3;
    return options;
}

// The defaults named here repeat those in DesktopOptions and the 3 set above, so they have to
// change together.
const char* DesktopUsageText() {
    return "window options (a window opens by default when a display is available):\n"
           "  --window          open a window (fails without a display)\n"
           "  --headless        never open a window\n"
           "  --size WxH        window size in screen coordinates (default 540x960)\n"
           "  --screenshot FILE write a PNG of the last frame and exit\n"
           "  --screenshots N   and of the N - 1 frames before it, as FILE-<frame>.png\n"
           "  --frames N        stop after N frames at the fixed frame delta (default 3\n"
           "                    with --screenshot; else until the window is closed)\n"
           "  --pointer SCRIPT  scripted pointer, e.g. \"0 press 0.5 0.5; 1-30 move 0.5 0.8;\n"
           "                    31 release 0.5 0.8\" (frames from the start of play,\n"
           "                    positions as fractions of the screen from the bottom left)\n"
           "  --no-vsync        draw as fast as possible\n";
}
