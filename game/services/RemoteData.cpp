/*
 * Fetches remote settings and hands them to the rest of the game through the preference store. A
 * successful dependency check starts a task that sets defaults, begins a fetch, waits a fixed
 * time, copies the active values and then raises the ready event. The fetch reports separately
 * through callbacks, and its values become active only after a successful status. Listeners must
 * have subscribed before the task reaches its end, since the event is raised once per run and is
 * not repeated for latecomers.
 */
#include "game/services/RemoteData.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/RemoteConfig.h"
#include "game/core/Services.h"

namespace {

// The service calls back through the main-thread queue, possibly after this component
// was destroyed with its scene; every continuation re-checks it.
template <class... Args, class Call>
auto Guarded(RemoteData* owner, Call call) {
    // Holds a handle in place of the raw owner and passes the live object to the callback, so
    // callbacks need no `this` capture. A result that arrives too late is silently dropped.
    return [self = engine::Handle<RemoteData>(owner), call = std::move(call)](Args... args) {
        if (RemoteData* live = self.Get()) call(*live, args...);
    };
}

}  // namespace

// The newest component takes over the handle. Setting it at creation lets others find it when they
// subscribe at their own first activation.
void RemoteData::OnCreate() { Instance = this; }

void RemoteData::OnFirstActive() {
    Platform(GetWorld()).Config().CheckAndFixDependencies(
        Guarded<engine::DependencyStatus>(this, [](RemoteData& self, engine::DependencyStatus status) {
            self.dependencyStatus = status;
            if (status == engine::DependencyStatus::Available) {
                self.StartTask(self.InitializeRemoteConfig());
            } else {
                // The sequence ends here: no values are copied and the ready event is not raised,
                // so whatever waits for it does not start.
                engine::Log::Error(std::string("Could not resolve all remote configuration dependencies: ") +
                                   engine::DependencyStatusName(status));
            }
        }));
}

engine::Task RemoteData::InitializeRemoteConfig() {
    // Gives every key read later a value even if no fetch succeeds. The identifiers are text and
    // the counter is a number, matching how each is read back.
    engine::RemoteValues defaults{
        {APP, "0"},         {OPEN, "0"},   {ADX_BANNER, "0"}, {BANNER, "0"},
        {ADX_INTERSTITIAL, "0"}, {INTERSTITIAL, "0"}, {ADX_REWARD, "0"}, {REWARD, "0"},
        {INTERSTITIALCOUNTER, 0},
    };
    engine::RemoteConfig& config = Platform(GetWorld()).Config();
    config.SetDefaults(std::move(defaults), Guarded<>(this, [](RemoteData& self) { self.isInitialized = true; }));
    // A counter below 1 would show an interstitial at every opportunity (every number
    // divides by -1) or never pace at all; the value the game had stays instead.
    config.SetRanges({{INTERSTITIALCOUNTER, {1.0, static_cast<double>(std::numeric_limits<std::int64_t>::max())}}});
    // Returns at once; the result comes through FetchComplete while this task waits. A fetch that
    // is activated after the copy below does not change the preferences in this run of the task.
    FetchDataAsync();
    // The only synchronisation with the fetch: whatever is active two seconds in is copied.
    co_await engine::WaitSeconds{2.0};
    // Must come before the event, because AdManager's listener reads these preferences as soon as
    // it is called.
    DisplayData();
    co_await engine::NextFrame{};
    if (OnRemoteDataInitializedEvent.HasListeners()) OnRemoteDataInitializedEvent.Raise();
}

void RemoteData::FetchDataAsync() {
    Platform(GetWorld()).Config().Fetch(
        0.0, Guarded<engine::FetchOutcome>(
                 this, [](RemoteData& self, engine::FetchOutcome outcome) { self.FetchComplete(outcome); }));
}

void RemoteData::FetchComplete(engine::FetchOutcome outcome) {
    // This switch only logs how the call ended; the status read below decides whether anything is
    // activated.
    switch (outcome) {
        case engine::FetchOutcome::Canceled: engine::Log::Info("Fetch canceled."); break;
        case engine::FetchOutcome::Faulted: engine::Log::Info("Fetch encountered an error."); break;
        case engine::FetchOutcome::Completed: engine::Log::Info("Fetch completed successfully!"); break;
    }
    engine::RemoteConfig& config = Platform(GetWorld()).Config();
    const engine::FetchInfo info = config.Info();
    switch (info.lastFetchStatus) {
        case engine::LastFetchStatus::Success:
            // Fetched values take effect through this step, and only on success. After a failure
            // or while a fetch is pending, the values already active, or the defaults, stay in
            // use.
            config.Activate(Guarded<bool>(this, [](RemoteData& self, bool) {
                const engine::FetchInfo now = Platform(self.GetWorld()).Config().Info();
                engine::Log::Info("Remote data loaded and ready (last fetch time " + engine::FormatUtc(now.fetchTime) +
                                  ").");
            }));
            break;
        case engine::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled) {
                engine::Log::Info("Fetch throttled until " + engine::FormatUtc(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == engine::FetchFailureReason::Error) {
                engine::Log::Info("Fetch failed for unknown reason");
            }
            break;
        case engine::LastFetchStatus::Pending: engine::Log::Info("Latest Fetch call still pending."); break;
    }
}

void RemoteData::DisplayData() {
    const engine::RemoteConfig& config = Platform(GetWorld()).Config();
    engine::PreferenceStore& prefs = Prefs(GetWorld());
    // Pairs each remote key, held in a member, with the fixed preference name that AdManager
    // reads. The two may differ, but changing a name on the right means changing its reader too.
    // The counter is left out because it is asked for directly.
    const std::pair<const std::string*, const char*> copies[] = {
        {&OPEN, "OPEN"},         {&APP, "APP"},
        {&BANNER, "BANNER"},     {&ADX_BANNER, "ADX_BANNER"},
        {&INTERSTITIAL, "INTERSTITIAL"}, {&ADX_INTERSTITIAL, "ADX_INTERSTITIAL"},
        {&REWARD, "REWARD"},     {&ADX_REWARD, "ADX_REWARD"},
    };
    for (const auto& [remoteKey, prefKey] : copies) prefs.SetString(prefKey, config.GetValue(*remoteKey).StringValue());
    engine::Log::Debug(config.GetValue(ADX_BANNER).StringValue() + " ====");
    engine::Log::Debug("\n Direct Data : " + config.GetValue(BANNER).StringValue());
}

std::int64_t RemoteData::InterstitialCounter() const {
    // Reads the live configuration on each call, so unlike the copied identifiers it also reflects
    // a late activation.
    return Platform(GetWorld()).Config().GetValue(INTERSTITIALCOUNTER).LongValue();
}

int RemoteData::InterstitialCounterFromDouble() const {
    // A remote value is outside input: an out-of-range double must not reach the cast.
    const double value = Platform(GetWorld()).Config().GetValue(INTERSTITIALCOUNTER).DoubleValue();
    // Only NaN differs from itself. It has to be caught first, since clamping would let it through
    // to the cast.
    if (!(value == value)) return 0;
    // Clamps, then cuts off the fraction: 2.9 gives 2, and 3e10 gives INT_MAX, 2147483647.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
