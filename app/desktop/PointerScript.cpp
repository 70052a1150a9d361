/*
 * Turns a text script into steps with rising frame ranges and plays them into a pointer, one frame
 * per call. Parsing refuses overlapping ranges, so at most one step acts on a frame. The position
 * reached is kept between calls, so frames must be applied in rising order and a move's first
 * frame must not be skipped.
 */
#include "PointerScript.h"

#include <sstream>

#include "engine/scene/Pointer.h"

bool PointerScript::Parse(const std::string& text, PointerScript& out, std::string& error) {
    out = PointerScript();
    std::stringstream steps(text);
    std::string part;
    int previous = -1;
    while (std::getline(steps, part, ';')) {
        if (part.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream words(part);
        std::string frames;
        std::string action;
        Step step{};
        if (!(words >> frames >> action >> step.to.x >> step.to.y)) {
            error = "pointer step \"" + part + "\": expected FRAME[-LAST] press|move|release X Y";
            return false;
        }
        const std::size_t dash = frames.find('-');
        try {
            step.first = std::stoi(frames.substr(0, dash));
            // With a leading minus nothing stands before the dash, so "-5" throws here and is
            // reported as not a frame number.
            step.last = dash == std::string::npos ? step.first : std::stoi(frames.substr(dash + 1));
        } catch (const std::exception&) {
            error = "pointer step \"" + part + "\": not a frame number: " + frames;
            return false;
        }
        if (action == "press") step.kind = Step::Kind::Press;
        else if (action == "move") step.kind = Step::Kind::Move;
        else if (action == "release") step.kind = Step::Kind::Release;
        else {
            error = "pointer step \"" + part + "\": unknown action " + action;
            return false;
        }
        // Starting `previous` at -1 lets the first step use frame 0; after "1-30" the next step
        // may start at 31 at the earliest.
        if (step.first < 0 || step.last < step.first || step.first <= previous) {
            error = "pointer step \"" + part + "\": frames must rise and not overlap";
            return false;
        }
        previous = step.last;
        out.steps_.push_back(step);
    }
    return true;
}

void PointerScript::Apply(int frame, const glm::vec2& screen, engine::Pointer& pointer) {
    for (const Step& step : steps_) {
        if (frame < step.first || frame > step.last) continue;
        if (frame == step.first) from_ = at_;
        const float span = static_cast<float>(step.last - step.first + 1);
        // Counting from 1 makes the last frame land on the target: for 1-30, frame 1 gives 1/30
        // and frame 30 gives 30/30.
        const float progress = static_cast<float>(frame - step.first + 1) / span;
        at_ = step.kind == Step::Kind::Move ? from_ + (step.to - from_) * progress : step.to;
        const glm::vec2 pixel = at_ * screen;
        switch (step.kind) {
            case Step::Kind::Press: pointer.Press(pixel); break;
            case Step::Kind::Move: pointer.Move(pixel); break;
            case Step::Kind::Release: pointer.Release(pixel); break;
        }
    }
}

int PointerScript::Length() const { return steps_.empty() ? 0 : steps_.back().last + 1; }
