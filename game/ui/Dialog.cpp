/*
 * Shows and hides a screen group for the dialogs built on it, from code, from the close button or
 * by method name.
 */
#include "game/ui/Dialog.h"

void Dialog::Show() {
    if (auto* group = dialogGroup.Get()) group->Show(0.3f);
    // Raised even without a group, so listeners still refresh.
    if (ShowPanel.HasListeners()) ShowPanel.Raise();
}

void Dialog::Hide() {
    if (auto* group = dialogGroup.Get()) group->Hide();
}

void Dialog::OnFirstActive() {
    if (auto* close = CloseBTN.Get()) close->onClick.Add(*this, [this] { Hide(); });
}

void Dialog::DescribeFields(engine::FieldTable<Dialog>& fields) {
    fields.Add("dialogGroup", &Dialog::dialogGroup)
        .Add("CloseBTN", &Dialog::CloseBTN)
        .Method("Show", &Dialog::Show)
        .Method("Hide", &Dialog::Hide);
}
