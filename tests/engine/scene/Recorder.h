/*
 * Provides a component that logs its engine callbacks as text, so a test can compare their order
 * across components sharing one journal.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace testing_support {

/// Writes "<name>:<notification>" into a shared journal for every notification it gets.
class Recorder : public engine::Component {
public:
    // The journal is kept by reference and must outlive the component, since OnDestroyed still
    // appends to it.
    Recorder(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    // Counts Update calls alone; FixedStep and AfterUpdate leave it unchanged.
    int updates = 0;

protected:
    void OnCreate() override { Note("create"); }
    void OnFirstActive() override { Note("first-active"); }
    void FixedStep() override { Note("fixed"); }
    void Update() override {
        ++updates;
        Note("update");
    }
    void AfterUpdate() override { Note("after-update"); }
    void OnFocusChanged(bool focused) override { Note(focused ? "focus" : "blur"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const char* what) { journal_.push_back(name_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string name_;
};

}  // namespace testing_support
