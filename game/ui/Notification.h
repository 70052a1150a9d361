#pragma once
#include "engine/scene/Component.h"

/// A hook for local notifications; nothing sends any yet.
class Notification final : public engine::Component {
public:
    void ShowNotification() {}
};
