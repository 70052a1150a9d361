// The golden run for the browser build, without GoogleTest (which Debian ships for the host
// only): the same settings and stored digest as GoldenRunTest, checked under node.
#include <cinttypes>
#include <cstdio>

#include "GoldenRun.h"
#include "app/play/AssetFolder.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"

int main() {
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    const HeadlessResult result = PlayHeadless(golden_run::Settings(FindAssetFolder("")), registry);
    if (!result.ok) {
        std::printf("golden run: the run failed: %s\n", result.failure.c_str());
        return 1;
    }
    const bool same = result.stateDigest == golden_run::Digest;
    std::printf("golden run: digest 0x%016" PRIx64 ", stored 0x%016" PRIx64 ": %s\n", result.stateDigest,
                golden_run::Digest, same ? "the same game" : "PLAY DIFFERS");
    return same ? 0 : 1;
}
