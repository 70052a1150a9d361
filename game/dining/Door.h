#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentFields.h"

/// A door that swings open, to 100 degrees about its leaf's up axis in 0.5 s, when the
/// player or a waiter walks into its zone, and shut when one of them walks out. It counts
/// no one: any leave closes it, the next entry opens it again; each swing starts from the
/// angle the leaf has at that moment.
class Door final : public engine::Component {
public:
    /// The leaf's pivot, turned about its local up axis; local rotation zero is closed.
    engine::Handle<engine::Node> DoorTrans;

    /// Scene fields: "DoorTrans".
    static void DescribeFields(engine::FieldTable<Door>& fields);

protected:
    void OnFirstActive() override;
    void OnTriggerEnter(engine::Node& other) override;
    void OnTriggerLeave(engine::Node& other) override;

private:
    void Swing(float degrees);
};
