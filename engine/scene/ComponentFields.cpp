#include "engine/scene/ComponentFields.h"

#include "engine/scene/Component.h"

namespace engine {

void FieldTraits<Event>::Assign(Event& event, const FieldValue& value) {
    // A scene value replaces the listeners, so an instance's override of a template's calls
    // does not add to them.
    event.Clear();
    for (const FieldValue& call : value.items) {
        if (!call.component || !call.method) continue;
        event.Add(*call.component, [target = Handle<Component>(call.component), invoke = call.method->invoke] {
            if (Component* component = target.Get()) invoke(*component);
        });
    }
}

}  // namespace engine
