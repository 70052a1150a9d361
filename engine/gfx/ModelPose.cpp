/*
 * Turns animation clips into the matrices a skinned model is drawn with. SampleClip gives local
 * joint poses, BlendPoses can mix two of them, and SkinMatrices chains the result down the joint
 * tree. Poses stay as separate translation, rotation and scale until the last step, because those
 * blend cleanly where matrices would not. No state is kept between calls.
 */
#include "engine/gfx/ModelPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Translation * rotation * scale: scaling the rotation's columns applies the scale first, in the
// joint's own axes.
glm::mat4 Compose(const JointPose& pose) {
    glm::mat4 m = glm::mat4_cast(pose.rotation);
    m[0] *= pose.scale.x;
    m[1] *= pose.scale.y;
    m[2] *= pose.scale.z;
    m[3] = glm::vec4(pose.translation, 1.0f);
    return m;
}

// The channel's value at `t`, held at the first or last key outside their range. Needs at least
// one key, ascending times and a value per key.
glm::vec4 Sample(const ModelChannel& channel, float t, bool rotation) {
    const std::vector<float>& times = channel.times;
    if (t <= times.front()) return channel.values.front();
    if (t >= times.back()) return channel.values.back();
    // The first key after `t`. The returns above keep it between 1 and the last index, so `prev`
    // is valid. With keys at 0, 0.5 and 1, t = 0.6 gives next 2, prev 1 and f = 0.2.
    const auto next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t prev = next - 1;
    if (channel.step) return channel.values[prev];
    const float span = times[next] - times[prev];
    const float f = span > 0.0f ? (t - times[prev]) / span : 0.0f;
    if (!rotation) return glm::mix(channel.values[prev], channel.values[next], f);
    const glm::vec4& a = channel.values[prev];
    const glm::vec4& b = channel.values[next];
    // Keys store x, y, z, w, but the glm::quat constructor takes w first.
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f);
    return {q.x, q.y, q.z, q.w};
}

// Walks from the joint up to the root, whose parent is negative, putting each ancestor's placement
// on the left.
glm::mat4 JointWorld(const Model& model, const std::vector<JointPose>& pose, int joint) {
    glm::mat4 m(1.0f);
    for (int j = joint; j >= 0; j = model.joints[static_cast<std::size_t>(j)].parent) m = Compose(pose[static_cast<std::size_t>(j)]) * m;
    return m;
}

}  // namespace

void SampleClip(const Model& model, const ModelClip& clip, float seconds, std::vector<JointPose>& out) {
    out.resize(model.joints.size());
    for (std::size_t j = 0; j < model.joints.size(); ++j) out[j] = model.joints[j].rest;
    // Negative times count as 0. In a clip of 1 second, 2.5 samples at 0.5 and exactly 1 is back
    // at 0.
    const float t = clip.seconds > 0.0f ? std::fmod(std::max(seconds, 0.0f), clip.seconds) : 0.0f;
    for (const ModelChannel& channel : clip.channels) {
        JointPose& joint = out[static_cast<std::size_t>(channel.joint)];
        switch (channel.path) {
            case ModelChannel::Path::Translation: joint.translation = glm::vec3(Sample(channel, t, false)); break;
            case ModelChannel::Path::Scale: joint.scale = glm::vec3(Sample(channel, t, false)); break;
            case ModelChannel::Path::Rotation: {
                const glm::vec4 q = Sample(channel, t, true);
                joint.rotation = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
                break;
            }
        }
    }
}

// Mixes joint by joint in local space; joints beyond the shorter pose stay as they are.
void BlendPoses(std::vector<JointPose>& pose, const std::vector<JointPose>& target, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (std::size_t j = 0; j < pose.size() && j < target.size(); ++j) {
        pose[j].translation = glm::mix(pose[j].translation, target[j].translation, w);
        pose[j].scale = glm::mix(pose[j].scale, target[j].scale, w);
        pose[j].rotation = glm::slerp(pose[j].rotation, target[j].rotation, w);
    }
}

void SkinMatrices(const Model& model, const std::vector<JointPose>& pose, std::vector<glm::mat4>& out) {
    out.resize(model.joints.size());
    // Parents come before their children, so one pass builds every joint's placement.
    for (std::size_t j = 0; j < model.joints.size(); ++j) {
        const int parent = model.joints[j].parent;
        const glm::mat4 local = Compose(pose[j]);
        out[j] = parent >= 0 ? out[static_cast<std::size_t>(parent)] * local : local;
    }
    // A second pass, because children need their parent's placement without the inverse bind
    // matrix.
    for (std::size_t j = 0; j < model.joints.size(); ++j) out[j] = out[j] * model.joints[j].inverseBind;
}

glm::vec3 JointPosition(const Model& model, const std::vector<JointPose>& pose, int joint) {
    // The fourth column is where the matrix puts the origin.
    return glm::vec3(JointWorld(model, pose, joint)[3]);
}

}  // namespace engine
