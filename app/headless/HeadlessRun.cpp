/*
 * Plays the game without a window, from a prepared profile to a measured result. PlayHeadless
 * settles the settings, for a replay from its recording and a temporary profile, then opens the
 * session and gives it to Run. Run's loop decides the finger's input, records it, hands it to the
 * world's pointer, steps the game by the fixed delta and samples it. Order matters at the start:
 * the random numbers are seeded before the session exists, and the profile is copied into a
 * recording before the session starts.
 */
#include "HeadlessRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "OffscreenClock.h"
#include "ProgressBar.h"
#include "StateDigest.h"
#include "app/autoplay/Autoplay.h"
#include "app/play/ButtonCentre.h"
#include "app/play/Finger.h"
#include "app/play/GameSession.h"
#include "app/play/LevelStart.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "game/core/PlayLedger.h"
#include "game/core/Wallet.h"
#include "game/ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Counts the warnings and errors logged while it lives.
class LogTally {
public:
    // The listener captures `this`, so the destructor has to remove it and copying is deleted;
    // otherwise the log would call into an object that is gone.
    LogTally()
        : id_(engine::Log::AddListener([this](engine::LogLevel level, std::string_view) {
              if (level == engine::LogLevel::Warning) ++warnings;
              if (level == engine::LogLevel::Error) ++errors;
          })) {}
    ~LogTally() { engine::Log::RemoveListener(id_); }
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    int warnings = 0;
    int errors = 0;

private:
    int id_;
};

void Store(engine::PreferenceStore& store, const std::vector<std::pair<std::string, engine::PreferenceValue>>& values) {
    for (const auto& [key, value] : values) {
        if (value.kind == engine::PreferenceValue::Kind::Int) store.SetInt(key, value.intValue);
        else store.SetString(key, value.text);
    }
}

// An empty path and a file that cannot be opened both give an empty string, so a missing remote
// configuration cache is recorded as empty and ReplayProfile::Create then writes none.
std::string ReadWholeFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr const char* ReplayFolderPrefix = "pizzeria-replay-";

// A replay killed by a signal cannot remove its folder; the next replay does. Each folder
// names the process that made it, and only those of processes gone are removed, so a
// replay running beside this one keeps its own.
void RemoveStaleReplayFolders(const fs::path& temporary) {
    std::error_code failure;
    // Opening and advancing both report through `failure`, so a folder that cannot be listed ends
    // the loop instead of throwing.
    for (fs::directory_iterator entry(temporary, failure), end; !failure && entry != end; entry.increment(failure)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(ReplayFolderPrefix, 0) != 0) continue;
        const char* digits = name.c_str() + std::strlen(ReplayFolderPrefix);
        char* stop = nullptr;
        const long pid = std::strtol(digits, &stop, 10);
        // "pizzeria-replay-1234-abcdef" gives 1234 with `stop` at the dash. Zero and negative
        // numbers are skipped because kill takes them as process groups, not as single processes.
        if (stop == digits || *stop != '-' || pid <= 0) continue;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is
        // gone; another error, such as EPERM for another user's process, leaves the folder alone.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
}

/// A replay's profile: a fresh folder with the recorded store and remote configuration
/// cache, so that the replay starts where the recorded run started and leaves the
/// player's own profile alone. Removed with everything in it when the replay ends, or by
/// a later replay when this one was killed.
class ReplayProfile {
public:
    bool Create(const InputRecording& recording, std::string& error) {
        const fs::path temporary = fs::temp_directory_path();
        RemoveStaleReplayFolders(temporary);
        std::string pattern =
            (temporary / (ReplayFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real folder
        // name afterwards.
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a folder for the replay's profile in " + fs::temp_directory_path().string();
            return false;
        }
        // Set before the store is opened, so that the destructor removes the folder even when a
        // later step fails.
        folder_ = pattern;
        storePath_ = (fs::path(folder_) / "prefs.sqlite3").string();
        {
            // The inner scope closes this store before the session opens the same file.
            auto store = engine::PreferenceStore::OpenFile(storePath_);
            Store(*store, recording.profile);
            store->CommitFrame();
            if (!store->IsPersistent()) {
                error = "cannot write the replay's profile at " + storePath_;
                return false;
            }
        }
        if (!recording.remoteConfigCache.empty()) {
            std::ofstream(GameSession::RemoteConfigCachePath(storePath_), std::ios::binary) << recording.remoteConfigCache;
        }
        return true;
    }
    ~ReplayProfile() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    const std::string& StorePath() const { return storePath_; }

private:
    std::string folder_;
    std::string storePath_;
};


double Percentile(std::vector<float> values, double fraction) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(
                                          std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size())));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

/// One run: the session, whoever plays it (the level start, the autoplay, a recording)
/// and what is measured.
class Run {
public:
    Run(const HeadlessSettings& settings, GameSession& session) : settings_(settings), session_(session) {}

    bool Play(HeadlessResult& result) {
        engine::World& world = session_.GetWorld();
        // Rounded, not cut off: 5 s at 1/60 s is 300 frames even if the division lands just below
        // 300.
        const std::uint64_t frames =
            settings_.replay ? settings_.replay->frames
                             : static_cast<std::uint64_t>(std::llround(settings_.seconds / settings_.frameDelta));
        // A replay gets neither a level start nor an autoplay, since the recorded input already
        // contains what they did.
        if (settings_.level > 0 && !settings_.replay) start_.emplace(session_, settings_.level);
        if (settings_.autoplay && !settings_.replay) autoplay_.emplace(settings_.seed);
        nextReload_ = settings_.reloadSeconds;
        std::optional<ProgressBar> bar;
        if (settings_.progress) bar.emplace(static_cast<double>(frames) * settings_.frameDelta);
        // An hour's worth up front; a run asked for days (a crash test's) grows as it goes.
        costs_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(frames, 216000)));

        const Clock::time_point wallStart = Clock::now();
        // Takes the sample at the starting time and sets when the next one is due.
        Sample();
        while (world.GetTime().frameCount < frames) {
            // The number of the frame about to be stepped. Recording and replay both use it, so
            // input returns in the frame it came from.
            const std::uint64_t frame = world.GetTime().frameCount + 1;
            if (!Decide(frame, result)) return false;
            if (settings_.record && !finger_.Samples().empty()) settings_.record->input.push_back({frame, finger_.Samples()});
            finger_.HandTo(world.GetPointer());

            // Only the session's step lies between the two clock readings, which keeps input,
            // sampling, the progress bar and the realtime sleep out of the frame costs.
            const Clock::time_point stepStart = Clock::now();
            session_.Step(settings_.frameDelta);
            const Clock::time_point stepEnd = Clock::now();
            costs_.push_back(std::chrono::duration<float, std::micro>(stepEnd - stepStart).count());
            offscreen_.AfterFrame(world, settings_.frameDelta);

            if (world.GetTime().gameTime + 1e-9 >= nextSample_) Sample();
            if (StopSpotUnlocked()) break;
            if (bar) bar->Show(world.GetTime().gameTime, Total(), autoplay_ && Playing() ? autoplay_->Intent() : "");
            if (settings_.realtime) {
                // The deadline counts from the start of the run, so a slow frame is caught up
                // later instead of delaying all that follow: at 1/60 s, frame 60 is due one second
                // in.
                std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                              static_cast<double>(frame) * settings_.frameDelta)));
            }
        }
        RunReport& report = result.report;
        report.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        report.gameSeconds = world.GetTime().gameTime;
        // Taken from the world, not from the planned count, so the recording of a run that stopped
        // early replays only the frames it played.
        report.frames = world.GetTime().frameCount;
        report.speedup = report.wallSeconds > 0.0 ? report.gameSeconds / report.wallSeconds : 0.0;
        report.frameMicrosMedian = Percentile(costs_, 0.5);
        report.frameMicrosP99 = Percentile(costs_, 0.99);
        report.samples = std::move(samples_);
        report.playerOffscreenSeconds = offscreen_.Seconds();
        if (settings_.record) settings_.record->frames = report.frames;
        return true;
    }

private:
    int Total() const { return Wallet(session_.GetWorld()).Total(); }

    // Without a level to start there is nothing to wait for, so this is true from the first frame.
    bool Playing() const { return !start_ || start_->Done(); }

    bool StopSpotUnlocked() {
        if (settings_.stopAfterSpot.empty()) return false;
        const PlayLedger* ledger = Ledger(session_.GetWorld());
        if (!ledger) return false;
        const auto& unlocks = ledger->Totals().unlocks;
        // `unlocksSeen_` keeps its place between frames, so each unlock is compared only once
        // however long the list grows.
        for (; unlocksSeen_ < unlocks.size(); ++unlocksSeen_) {
            if (unlocks[unlocksSeen_].spot == settings_.stopAfterSpot) return true;
        }
        return false;
    }

    void Sample() {
        engine::World& world = session_.GetWorld();
        samples_.push_back({world.GetTime().gameTime, Total(), world.NodeCount(), world.Tasks().Count(),
                            world.Tweens().ActiveCount()});
        // The next whole second. The tolerance matches the loop's: a time a hair below 1.0 counts
        // as 1 and gives 2, where a plain floor would give 1 and sample that second twice.
        nextSample_ = std::floor(world.GetTime().gameTime + 1e-9) + 1.0;
    }

    // What the finger does before `frame`: the recording's samples, else the level
    // start, a trip home and back when a reload is due, or the autoplay.
    bool Decide(std::uint64_t frame, HeadlessResult& result) {
        if (const InputRecording* replay = settings_.replay) {
            // Only the front entry is compared, so the recorded input must be in frame order; an
            // entry whose frame has passed would hold back all after it.
            if (nextInput_ < replay->input.size() && replay->input[nextInput_].frame == frame) {
                for (const PointerSample& sample : replay->input[nextInput_].samples) {
                    switch (sample.kind) {
                        case PointerSample::Kind::Press: finger_.Press(sample.at); break;
                        case PointerSample::Kind::Move: finger_.Move(sample.at); break;
                        case PointerSample::Kind::Release: finger_.Release(sample.at); break;
                    }
                }
                ++nextInput_;
            }
            return true;
        }
        // The level start has the finger to itself until it is done; reloads and the autoplay
        // wait.
        if (start_ && !start_->Done()) {
            start_->Advance(finger_);
            if (start_->Failed()) {
                result.failure = "level " + std::to_string(settings_.level) + " could not be started (see the log)";
                return false;
            }
            if (start_->Done() && settings_.story) {
                std::printf("[%7.2f s] %s: playing\n", session_.GetWorld().GetTime().gameTime,
                            session_.Loader().ActiveSceneName().c_str());
            }
            return true;
        }
        // Needs a level start, so a run that stays on the home scene never reloads.
        if (nextReload_ > 0.0 && start_ && session_.GetWorld().GetTime().gameTime >= nextReload_) return GoHome();
        // Also on the home screen, where a level it left to start again is chosen.
        if (autoplay_) autoplay_->Plan(session_.GetWorld(), finger_);
        return true;
    }

    // The gameplay overlay's home button, then the level again from the level selection.
    bool GoHome() {
        // A finger still held from play is lifted first, which takes a frame of its own.
        // `nextReload_` is unchanged, so the next frame comes back here for the tap.
        if (finger_.IsDown()) {
            finger_.Release(session_.GetWorld().GetPointer().Position());
            return true;
        }
        const UIManager* ui = UIManager::Instance.Get();
        const engine::Button* home = ui ? ui->HomeBTN.Get() : nullptr;
        // Until the button can be pressed the frame passes without new input and the next one
        // tries again.
        if (!home || !home->CanBePressed()) return true;
        finger_.Tap(ButtonCentre(*home));
        // A fresh level start makes Decide choose the level again, and Playing is false until it
        // is done.
        start_.emplace(session_, settings_.level);
        // Counted from the last due time, not from the tap: with 60 s, a tap at 63 s still leaves
        // the next reload due at 120 s.
        nextReload_ += settings_.reloadSeconds;
        return true;
    }

    // Held by reference, so the settings must outlive the run.
    const HeadlessSettings& settings_;
    GameSession& session_;
    Finger finger_;
    std::optional<LevelStart> start_;
    std::optional<Autoplay> autoplay_;
    std::size_t nextInput_ = 0;
    std::size_t unlocksSeen_ = 0;
    double nextReload_ = 0.0;
    double nextSample_ = 0.0;
    std::vector<float> costs_;
    std::vector<RunSample> samples_;
    OffscreenClock offscreen_;
};

}  // namespace

HeadlessResult PlayHeadless(const HeadlessSettings& requested, const engine::ComponentRegistry& registry) {
    HeadlessResult result;
    HeadlessSettings settings = requested;
    // Declared before the session so that it is destroyed after it: the folder goes only once the
    // session has closed the store inside.
    ReplayProfile replayProfile;
    if (const InputRecording* replay = requested.replay) {
        settings.seed = replay->seed;
        settings.frameDelta = replay->frameDelta;
        settings.level = replay->level;
        settings.autoplay = false;
        settings.reloadSeconds = 0.0;
        // The recorded profile was copied after the start profile had been stored, so it already
        // contains those values.
        settings.startProfile.clear();
        if (!replayProfile.Create(*replay, result.failure)) return result;
        settings.prefsPath = replayProfile.StorePath();
    }
    if (InputRecording* record = settings.record) {
        *record = InputRecording{};
        // Filled after the replay's values have replaced the requested ones, so recording a replay
        // keeps the replay's seed, delta and level.
        record->seed = settings.seed;
        record->frameDelta = settings.frameDelta;
        record->level = settings.level;
        // Read before the session is made, so that it is the cache as the run found it.
        record->remoteConfigCache = ReadWholeFile(GameSession::RemoteConfigCachePath(settings.prefsPath));
    }

    engine::Random::Seed(settings.seed);
    // Made before the session, so that warnings logged while it opens are counted too.
    LogTally tally;
    SessionSettings sessionSettings;
    sessionSettings.assetsFolder = settings.assetsFolder;
    sessionSettings.prefsPath = settings.prefsPath;
    sessionSettings.adSeed = settings.seed;
    if (!settings.levelScene.empty() && settings.level > 0) sessionSettings.sceneFiles.emplace_back(settings.level, settings.levelScene);
    GameSession session(sessionSettings, registry);

    // The start profile goes in first, so that both the starting total and the recorded snapshot
    // include it; both are taken before Start lets the game change anything.
    Store(session.Prefs(), settings.startProfile);
    RunReport& report = result.report;
    report.level = settings.level;
    report.seed = settings.seed;
    report.frameDelta = settings.frameDelta;
    report.startTotal = Wallet(session.GetWorld()).Total();
    if (settings.record) settings.record->profile = session.Prefs().Snapshot();
    if (!session.Start()) {
        result.failure = "the home scene could not be loaded (see the log)";
        return result;
    }
    Run run(settings, session);
    if (!run.Play(result)) return result;

    report.scene = session.Loader().ActiveSceneName();
    report.finalTotal = Wallet(session.GetWorld()).Total();
    if (const PlayLedger* ledger = Ledger(session.GetWorld())) report.totals = ledger->Totals();
    report.liveNodes = session.GetWorld().NodeCount();
    // The store saves once more when it closes, but a save that fails now is unlikely to
    // succeed a moment later; what it would lose must not pass for a clean run.
    session.Prefs().CommitFrame();
    result.progressSaved = !session.Prefs().HasUnsavedChanges();
    // Read after the commit, so that what a failed save logs is counted.
    report.logWarnings = tally.warnings;
    report.logErrors = tally.errors;
    result.stateDigest = StateDigest(session.GetWorld(), session.Prefs(), report.totals, report.samples);
    result.ok = true;
    return result;
}
