#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenGroup.h"

/// Base of the upgrade dialogs: a screen group shown with a short fade and hidden at
/// once, and an event that tells the concrete dialog to refresh whenever it is shown.
class Dialog : public engine::Component {
public:
    engine::Handle<engine::ScreenGroup> dialogGroup;
    engine::Handle<engine::Button> CloseBTN;
    /// Raised at the end of every Show().
    engine::Event ShowPanel;

    /// Fades in over 0.3 s, interactable and blocking at once, then raises ShowPanel.
    void Show();
    /// Hides at once.
    void Hide();

    static void DescribeFields(engine::FieldTable<Dialog>& fields);

protected:
    /// A plain dialog closes with CloseBTN; derived dialogs wire their own buttons instead.
    void OnFirstActive() override;
};
