#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/gfx/Model.h"

namespace engine {

/// The local placement of every joint of `model` at `seconds` into `clip`, which loops
/// (the time wraps at the clip's length). Joints the clip leaves alone keep their rest.
/// `out` is resized to the joint count.
void SampleClip(const Model& model, const ModelClip& clip, float seconds, std::vector<JointPose>& out);

/// Moves `pose` towards `target` by `weight` (0 keeps `pose`, 1 gives `target`):
/// a cross-fade between two clips.
void BlendPoses(std::vector<JointPose>& pose, const std::vector<JointPose>& target, float weight);

/// The matrices the shader skins with, joint by joint: the joint's placement in the model
/// times its inverse bind matrix. `out` is resized to the joint count.
void SkinMatrices(const Model& model, const std::vector<JointPose>& pose, std::vector<glm::mat4>& out);

/// Where the joint's origin lies in the model's frame for `pose`: for checks such as the
/// carry pose's hands meeting the stack.
glm::vec3 JointPosition(const Model& model, const std::vector<JointPose>& pose, int joint);

}  // namespace engine
