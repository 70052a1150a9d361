#pragma once
#include <string>
#include <vector>

/// The window's own command-line options. They are taken out of argv before the rest of
/// the command line is parsed, so the headless options stay as they are.
struct DesktopOptions {
    /// Play in a window: the default when a display is available ($DISPLAY or
    /// $WAYLAND_DISPLAY), `--window` asks for one, `--headless` never opens one.
    bool window = false;
    /// The window was asked for (--window, --screenshot): no headless fallback.
    bool windowRequired = false;
    /// --size WxH: the window in screen coordinates (default 540x960).
    int width = 540;
    int height = 960;
    /// --screenshot FILE: write a PNG of the last frame, then exit (opens a window).
    std::string screenshotPath;
    /// --frames N: stop after N frames, stepped at the fixed frame delta (default with a
    /// screenshot: 3; without one the window runs until it is closed).
    int frames = 0;
    /// --screenshots N: with --screenshot FILE.png, the N - 1 frames before the last as
    /// well, each as FILE-<frame>.png (frames counted from the start of play): the frames
    /// of a short animated picture.
    int screenshots = 1;
    /// --pointer SCRIPT: a scripted pointer (see PointerScript), started once the level
    /// of --level is playing, or at the first frame without one.
    std::string pointerScript;
    /// --no-vsync: draw as fast as possible (frame-time measurements).
    bool vsync = true;
    std::vector<std::string> errors;
};

/// Removes the options above from argv, closing the gap (argc shrinks), and returns
/// them. The first argument (a command such as "simulate") keeps its place.
DesktopOptions TakeDesktopOptions(int& argc, char** argv);

/// The lines that describe these options, for the usage text.
const char* DesktopUsageText();
