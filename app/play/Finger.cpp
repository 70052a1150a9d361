/*
 * Passes the queued samples to the pointer in the order they were made, then empties the queue so
 * none is delivered twice.
 */
#include "Finger.h"

#include "engine/scene/Pointer.h"

void Finger::HandTo(engine::Pointer& pointer) {
    for (const PointerSample& sample : samples_) {
        switch (sample.kind) {
            case PointerSample::Kind::Press: pointer.Press(sample.at); break;
            case PointerSample::Kind::Move: pointer.Move(sample.at); break;
            case PointerSample::Kind::Release: pointer.Release(sample.at); break;
        }
    }
    samples_.clear();
}
