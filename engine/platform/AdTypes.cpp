/*
 * Maps an ad kind to a fixed string literal; a value outside the enumerators gives "?".
 */
#include "engine/platform/AdTypes.h"

namespace engine {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::AppOpen: return "app-open";
    }
    return "?";
}

}  // namespace engine
