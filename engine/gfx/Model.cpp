/*
 * Turns a binary glTF into a Model in the game's frame. LoadModel reads the file and takes the
 * name from its path; LoadModelFromMemory parses the bytes and runs a Converter over a local
 * Model, which reaches the caller only on success. Converter::Run records the nodes' parents
 * first, then adds the meshes, reading a skin before its mesh because the vertices need the new
 * joint numbers, and then the clips, which need the map from nodes to joints. MakeRigid and the
 * bounds come last, over the finished vertices.
 */
#include "engine/gfx/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/GltfApi.h"

namespace engine {
namespace {

// glTF's x, mirrored into the game's left-handed frame.
const glm::mat4 MirrorX = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));

glm::vec3 Mirror(const glm::vec3& v) { return {-v.x, v.y, v.z}; }
// A turn mirrored in x keeps its x part and reverses the other two: 90 degrees about y takes +z to
// +x, and in the mirrored frame +z to -x, which is -90 degrees about y. The constructor takes w
// first.
glm::quat Mirror(const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); }

// The sRGB curve, with its straight piece near black. Clamping first keeps pow from a negative
// base; 0.5 comes out as about 0.735.
float ToSrgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// An accessor's elements as floats, `components` per element (normalised integers mapped
// to 0..1, plain integers as they are). Empty when it cannot be read.
std::vector<float> ReadFloats(const tinygltf::Model& gltf, int accessorIndex, int& components, std::string& error) {
    std::vector<float> out;
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(gltf.accessors.size())) {
        error = "an accessor index is out of range";
        return out;
    }
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(accessorIndex)];
    components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    // A sparse accessor keeps some of its values outside the view, so reading the view alone would
    // give wrong numbers.
    if (accessor.bufferView < 0 || components <= 0 || accessor.sparse.isSparse) {
        error = "accessor " + std::to_string(accessorIndex) + " has no plain buffer view";
        return out;
    }
    const tinygltf::BufferView& view = gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    const tinygltf::Buffer& buffer = gltf.buffers[static_cast<std::size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    // The element size when the data is tightly packed, or the view's own stride when attributes
    // are interleaved.
    const int stride = accessor.ByteStride(view);
    if (size <= 0 || stride <= 0) {
        error = "accessor " + std::to_string(accessorIndex) + " has an unknown component type";
        return out;
    }
    // One past the last byte read. The last element counts only its own bytes, not a whole stride:
    // 10 vectors of 3 floats from byte 12 at stride 24 end at 12 + 9 * 24 + 12 = 240.
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    const std::size_t last = start + (accessor.count == 0 ? 0 : (accessor.count - 1) * static_cast<std::size_t>(stride)) +
                             static_cast<std::size_t>(size * components);
    if (accessor.count > 0 && last > buffer.data.size()) {
        error = "accessor " + std::to_string(accessorIndex) + " reaches past its buffer";
        return out;
    }
    out.reserve(accessor.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const unsigned char* element = buffer.data.data() + start + i * static_cast<std::size_t>(stride);
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = element + c * size;
            float value = 0.0f;
            switch (accessor.componentType) {
                // Copied rather than cast, since a byte buffer promises no alignment for wider
                // types.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&value, p, sizeof(float)); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    value = accessor.normalized ? *p / 255.0f : static_cast<float>(*p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u = 0;
                    std::memcpy(&u, p, sizeof(u));
                    value = accessor.normalized ? u / 65535.0f : static_cast<float>(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u = 0;
                    std::memcpy(&u, p, sizeof(u));
                    // A float holds whole numbers exactly up to 16777216, far above the 65536
                    // vertices AddMesh allows, so valid indices come through unchanged.
                    value = static_cast<float>(u);
                    break;
                }
                default:
                    error = "accessor " + std::to_string(accessorIndex) + " has an unsupported component type";
                    return {};
            }
            out.push_back(value);
        }
    }
    return out;
}

// A node's placement relative to its parent, still in glTF's frame; parts the node leaves out
// count as identity.
glm::mat4 LocalMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        // Both glTF and glm store matrices column by column, so the numbers copy over in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Built as translation * rotation * scale, so a point is scaled first: (1, 0, 0) scaled by 2,
    // turned 90 degrees about z and moved by (5, 0, 0) lands on (5, 2, 0).
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
    // glTF stores a quaternion as x, y, z, w, while glm's constructor wants w first.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3) m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    return m;
}

// The look goes by the material's exact name; a primitive without a material has index -1 and is
// Plain.
ModelMaterial MaterialOf(const tinygltf::Model& gltf, int material) {
    if (material < 0 || material >= static_cast<int>(gltf.materials.size())) return ModelMaterial::Plain;
    const std::string& name = gltf.materials[static_cast<std::size_t>(material)].name;
    if (name == "Tint") return ModelMaterial::Tint;
    if (name == "Glow") return ModelMaterial::Glow;
    return ModelMaterial::Plain;
}

// The state of one conversion, good for a single Run. It holds references, so the glTF, the Model
// and the error string must outlive it. A failed Run leaves the Model partly filled, and the
// caller has to drop it.
class Converter {
public:
    Converter(const tinygltf::Model& gltf, Model& out, std::string& error) : gltf_(gltf), out_(out), error_(error) {}

    bool Run() {
        // glTF lists only children, while world placements and joint depths need the way up. Roots
        // keep -1, which ends the upward walks.
        parents_.assign(gltf_.nodes.size(), -1);
        for (std::size_t n = 0; n < gltf_.nodes.size(); ++n)
            for (int child : gltf_.nodes[n].children)
                if (child >= 0 && child < static_cast<int>(parents_.size())) parents_[static_cast<std::size_t>(child)] = static_cast<int>(n);
        int skinned = 0;
        for (std::size_t n = 0; n < gltf_.nodes.size(); ++n) {
            const tinygltf::Node& node = gltf_.nodes[n];
            if (node.mesh < 0) continue;
            if (node.skin >= 0) {
                // A Model has one joint list and remap_ serves one skin; a second skin would
                // overwrite both.
                if (++skinned > 1) return Fail("more than one skinned mesh");
                if (!ReadSkin(node.skin)) return false;
                // glTF places a skinned mesh by its joints and ignores the node it hangs on, hence
                // the identity.
                if (!AddMesh(node.mesh, glm::mat4(1.0f), true)) return false;
            } else {
                // A static mesh gets its node's world placement baked in, so a mesh used by two
                // nodes is added twice.
                if (!AddMesh(node.mesh, WorldMatrix(static_cast<int>(n)), false)) return false;
            }
        }
        if (out_.vertices.empty()) return Fail("no triangles");
        if (skinned && !ReadClips()) return false;
        // Static vertices weigh 0 everywhere, so a static mesh beside a skinned one makes this
        // false.
        out_.rigid = skinned && MakeRigid(out_.vertices);
        // The box starts inside out so that the first vertex sets both corners; the list is known
        // not to be empty here.
        out_.boundsMin = glm::vec3(1e30f);
        out_.boundsMax = glm::vec3(-1e30f);
        for (const ModelVertex& v : out_.vertices) {
            out_.boundsMin = glm::min(out_.boundsMin, v.position);
            out_.boundsMax = glm::max(out_.boundsMax, v.position);
        }
        return true;
    }

private:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

    // Each ancestor multiplies from the left, which ends as root * ... * parent * node.
    glm::mat4 WorldMatrix(int node) const {
        glm::mat4 m(1.0f);
        for (int n = node; n >= 0; n = parents_[static_cast<std::size_t>(n)]) m = LocalMatrix(gltf_.nodes[static_cast<std::size_t>(n)]) * m;
        return m;
    }

    // Fills the joints in their new order, along with remap_ and jointOfNode_ for the steps that
    // follow.
    bool ReadSkin(int skinIndex) {
        const tinygltf::Skin& skin = gltf_.skins[static_cast<std::size_t>(skinIndex)];
        if (skin.joints.size() > Model::MaxJoints)
            return Fail(std::to_string(skin.joints.size()) + " joints, more than " + std::to_string(Model::MaxJoints));
        // Parents first: sort the skin's joints by depth, and remember where each went.
        std::vector<int> depth(skin.joints.size(), 0);
        // Counts all ancestor nodes, joints or not, so a joint is deeper than any joint above it
        // and sorts after it.
        for (std::size_t j = 0; j < skin.joints.size(); ++j)
            for (int n = parents_[static_cast<std::size_t>(skin.joints[j])]; n >= 0; n = parents_[static_cast<std::size_t>(n)]) ++depth[j];
        std::vector<std::size_t> order(skin.joints.size());
        for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
        // Stable, so joints of equal depth keep the file's order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
        remap_.assign(skin.joints.size(), 0);
        // With depths 2, 0, 1 the order is 1, 2, 0 and remap_ becomes 2, 0, 1: the file's joint 0
        // moves to place 2.
        for (std::size_t k = 0; k < order.size(); ++k) remap_[order[k]] = static_cast<int>(k);

        std::vector<float> inverseBind;
        int components = 0;
        // The matrices are optional in glTF; without them each joint keeps its identity default.
        if (skin.inverseBindMatrices >= 0) {
            inverseBind = ReadFloats(gltf_, skin.inverseBindMatrices, components, error_);
            if (inverseBind.size() != skin.joints.size() * 16) return Fail("the inverse bind matrices do not match the joints");
        }
        out_.joints.resize(skin.joints.size());
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int nodeIndex = skin.joints[j];
            const tinygltf::Node& node = gltf_.nodes[static_cast<std::size_t>(nodeIndex)];
            // Rest poses and clip channels hold translation, rotation and scale apart, which a
            // matrix does not give directly.
            if (node.matrix.size() == 16) return Fail("joint " + node.name + " has a matrix instead of a placement");
            ModelJoint& joint = out_.joints[static_cast<std::size_t>(remap_[j])];
            joint.name = node.name;
            jointOfNode_[nodeIndex] = remap_[j];
            if (node.translation.size() == 3)
                joint.rest.translation = Mirror(glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
            if (node.rotation.size() == 4)
                joint.rest.rotation = Mirror(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                                       static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
            if (node.scale.size() == 3) joint.rest.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
            if (!inverseBind.empty()) {
                glm::mat4 m;
                std::memcpy(glm::value_ptr(m), inverseBind.data() + j * 16, 16 * sizeof(float));
                // MirrorX undoes itself: the right one takes a game vertex back to glTF's frame, m
                // takes it into the joint's, and the left one mirrors the result. The matrices lie
                // in the file's joint order, hence j * 16 and not the new index.
                joint.inverseBind = MirrorX * m * MirrorX;
            }
        }
        // A second pass, because a parent may be listed after its child and jointOfNode_ must be
        // complete. Nodes that are not joints are stepped over until a joint or the root is
        // passed.
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            int parent = parents_[static_cast<std::size_t>(skin.joints[j])];
            while (parent >= 0 && !jointOfNode_.count(parent)) parent = parents_[static_cast<std::size_t>(parent)];
            out_.joints[static_cast<std::size_t>(remap_[j])].parent = parent >= 0 ? jointOfNode_[parent] : -1;
        }
        return true;
    }

    // Appends the mesh's primitives to the one vertex and index list, moved by `place` and then
    // mirrored. With `skinned` set, ReadSkin must have filled remap_.
    bool AddMesh(int meshIndex, const glm::mat4& place, bool skinned) {
        const tinygltf::Mesh& mesh = gltf_.meshes[static_cast<std::size_t>(meshIndex)];
        const glm::mat4 toGame = MirrorX * place;
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // Stretching x by 2 turns the direction (1, -1, 0) into (2, -1, 0); its normal (1, 1, 0)
        // must become (0.5, 1, 0), not (2, 1, 0).
        const glm::mat3 normalToGame = glm::transpose(glm::inverse(glm::mat3(toGame)));
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return Fail("mesh " + mesh.name + " has a primitive of other than triangles");
            const auto attribute = [&](const char* name) {
                const auto found = primitive.attributes.find(name);
                return found == primitive.attributes.end() ? -1 : found->second;
            };
            if (attribute("POSITION") < 0) return Fail("mesh " + mesh.name + " has no positions");
            if (attribute("NORMAL") < 0) return Fail("mesh " + mesh.name + " has no normals");
            if (attribute("COLOR_0") < 0) return Fail("mesh " + mesh.name + " has no vertex colours");
            int pc = 0, nc = 0, cc = 0, jc = 0, wc = 0;
            const std::vector<float> positions = ReadFloats(gltf_, attribute("POSITION"), pc, error_);
            const std::vector<float> normals = ReadFloats(gltf_, attribute("NORMAL"), nc, error_);
            const std::vector<float> colours = ReadFloats(gltf_, attribute("COLOR_0"), cc, error_);
            // When ReadFloats fails it has already written its reason to error_, which Fail would
            // overwrite.
            if (positions.empty() || normals.empty() || colours.empty()) return false;
            // Counts on three floats per position, which the next check confirms before the number
            // is used to index.
            const std::size_t count = positions.size() / 3;
            if (pc != 3 || nc != 3 || normals.size() != count * 3 || (cc != 3 && cc != 4) || colours.size() != count * static_cast<std::size_t>(cc))
                return Fail("mesh " + mesh.name + " has attributes of mismatched sizes");
            std::vector<float> joints, weights;
            if (skinned) {
                if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) return Fail("skinned mesh " + mesh.name + " has no joints or weights");
                joints = ReadFloats(gltf_, attribute("JOINTS_0"), jc, error_);
                weights = ReadFloats(gltf_, attribute("WEIGHTS_0"), wc, error_);
                if (jc != 4 || wc != 4 || joints.size() != count * 4 || weights.size() != count * 4)
                    return Fail("skinned mesh " + mesh.name + " has joints or weights of the wrong size");
            }
            const std::size_t base = out_.vertices.size();
            // Indices are 16 bits, so the last vertex may be number 65535. The limit covers all
            // primitives together.
            if (base + count > 65536) return Fail("more than 65536 vertices");
            const auto material = static_cast<float>(MaterialOf(gltf_, primitive.material));
            for (std::size_t i = 0; i < count; ++i) {
                ModelVertex v{};
                v.position = glm::vec3(toGame * glm::vec4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f));
                v.normal = glm::normalize(normalToGame * glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]));
                const float* c = colours.data() + i * static_cast<std::size_t>(cc);
                // A fourth colour component, if there is one, is dropped.
                v.colour = {ToSrgb(c[0]), ToSrgb(c[1]), ToSrgb(c[2]), 1.0f};
                if (skinned) {
                    for (int k = 0; k < 4; ++k) {
                        // The file numbers joints by their place in the skin, and remap_ gives the
                        // place after sorting. Slots of weight 0 are checked too.
                        const auto joint = static_cast<std::size_t>(joints[i * 4 + static_cast<std::size_t>(k)]);
                        if (joint >= remap_.size()) return Fail("mesh " + mesh.name + " names a joint the skin lacks");
                        v.joints[k] = static_cast<float>(remap_[joint]);
                        v.weights[k] = weights[i * 4 + static_cast<std::size_t>(k)];
                    }
                }
                v.material = material;
                out_.vertices.push_back(v);
            }
            std::vector<std::uint32_t> corners;
            // Without indices the vertices themselves are the triangle list, three at a time.
            if (primitive.indices >= 0) {
                int ic = 0;
                const std::vector<float> read = ReadFloats(gltf_, primitive.indices, ic, error_);
                if (read.empty()) return false;
                for (float index : read) corners.push_back(static_cast<std::uint32_t>(index));
            } else {
                for (std::size_t i = 0; i < count; ++i) corners.push_back(static_cast<std::uint32_t>(i));
            }
            if (corners.size() % 3 != 0) return Fail("mesh " + mesh.name + " has a broken triangle list");
            for (std::size_t t = 0; t < corners.size(); t += 3) {
                // Mirroring in x flips the side a triangle faces, and swapping the last two
                // corners flips it back. With base 100 the corners 4, 5, 6 are stored as 104, 106,
                // 105.
                for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
                    // Checked against this primitive's own count before base is added; afterwards
                    // a bad index could land on another primitive's vertex.
                    if (corners[t + k] >= count) return Fail("mesh " + mesh.name + " has an index past its vertices");
                    out_.indices.push_back(static_cast<std::uint16_t>(base + corners[t + k]));
                }
            }
        }
        return true;
    }

    // Keeps the channels that move a joint of the skin and mirrors their keys as ReadSkin mirrors
    // the rest pose.
    bool ReadClips() {
        for (const tinygltf::Animation& animation : gltf_.animations) {
            ModelClip clip;
            clip.name = animation.name;
            for (const tinygltf::AnimationChannel& source : animation.channels) {
                const auto joint = jointOfNode_.find(source.target_node);
                // Channels that move other nodes are left out, as the Model has nothing to apply
                // them to.
                if (joint == jointOfNode_.end()) continue;
                if (source.sampler < 0 || source.sampler >= static_cast<int>(animation.samplers.size()))
                    return Fail("clip " + clip.name + " has a channel without a sampler");
                const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(source.sampler)];
                ModelChannel channel;
                channel.joint = joint->second;
                // Cubic-spline samplers store two tangents with each value, so their output would
                // not pair one to one with the times.
                if (sampler.interpolation == "CUBICSPLINE") return Fail("clip " + clip.name + " has cubic-spline keys");
                // Whatever is neither of the two named modes is treated as linear.
                channel.step = sampler.interpolation == "STEP";
                int tc = 0, vc = 0;
                channel.times = ReadFloats(gltf_, sampler.input, tc, error_);
                const std::vector<float> values = ReadFloats(gltf_, sampler.output, vc, error_);
                if (channel.times.empty() || values.empty()) return false;
                if (source.target_path == "translation" || source.target_path == "scale") {
                    channel.path = source.target_path == "scale" ? ModelChannel::Path::Scale : ModelChannel::Path::Translation;
                    if (vc != 3) return Fail("clip " + clip.name + " has a " + source.target_path + " that is not a vector");
                } else if (source.target_path == "rotation") {
                    channel.path = ModelChannel::Path::Rotation;
                    if (vc != 4) return Fail("clip " + clip.name + " has a rotation that is not a quaternion");
                } else {
                    // Other paths, such as morph weights, are passed over, but only after their
                    // sampler has been read, so an unreadable one still fails the model.
                    continue;
                }
                // Each key needs its whole value: 10 rotation keys go with 40 floats.
                if (values.size() != channel.times.size() * static_cast<std::size_t>(vc))
                    return Fail("clip " + clip.name + " has keys and values of different counts");
                for (std::size_t k = 0; k < channel.times.size(); ++k) {
                    const float* v = values.data() + k * static_cast<std::size_t>(vc);
                    // The signs must match Mirror, or a clip would disagree with the rest pose.
                    // Scale has none to flip, since mirroring an axis leaves the stretch along it
                    // alone.
                    switch (channel.path) {
                        case ModelChannel::Path::Translation: channel.values.emplace_back(-v[0], v[1], v[2], 0.0f); break;
                        case ModelChannel::Path::Scale: channel.values.emplace_back(v[0], v[1], v[2], 0.0f); break;
                        case ModelChannel::Path::Rotation: channel.values.emplace_back(v[0], -v[1], -v[2], v[3]); break;
                    }
                }
                // glTF keeps key times ascending, so the clip lasts until the latest final key
                // among its kept channels.
                clip.seconds = std::max(clip.seconds, channel.times.back());
                clip.channels.push_back(std::move(channel));
            }
            // A clip whose channels were all passed over is still added, with a length of 0, and
            // can be found by name.
            out_.clips.push_back(std::move(clip));
        }
        return true;
    }

    const tinygltf::Model& gltf_;
    Model& out_;
    std::string& error_;
    // By node: the parent node's index, or -1 for a root.
    std::vector<int> parents_;
    // By the joint's place in the file's skin: its index in out_.joints.
    std::vector<int> remap_;
    // By node index: the same joint index, for the nodes that are joints.
    std::map<int, int> jointOfNode_;
};

}  // namespace

// Works in two passes, so that a vertex that fails the test is found before any has been changed.
bool MakeRigid(std::vector<ModelVertex>& vertices) {
    std::vector<int> only(vertices.size(), -1);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const ModelVertex& v = vertices[i];
        for (int k = 0; k < 4; ++k) {
            if (v.weights[k] == 0.0f) continue;
            if (only[i] >= 0) return false;
            only[i] = k;
        }
        // A vertex without any weight follows no joint, so it fails the test as well.
        if (only[i] < 0) return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        ModelVertex& v = vertices[i];
        const int k = only[i];
        // Joints (3, 5, 0, 0) with weights (0, 1, 0, 0) have k = 1 and become (5, 0, 0, 0) with
        // (1, 0, 0, 0).
        v.joints = glm::vec4(v.joints[k], 0.0f, 0.0f, 0.0f);
        v.weights = glm::vec4(v.weights[k], 0.0f, 0.0f, 0.0f);
    }
    return !vertices.empty();
}

// Compares names exactly; of clips with the same name the first in the file wins.
int Model::FindClip(const std::string& clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

bool LoadModelFromMemory(const std::string& name, const unsigned char* bytes, std::size_t size, Model& out,
                         std::string& error) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model gltf;
    std::string warning;
    std::string why;
    if (!reader.LoadBinaryFromMemory(&gltf, &why, &warning, bytes, static_cast<unsigned int>(size))) {
        error = name + ": not a readable binary glTF: " + why;
        return false;
    }
    // Filled apart from `out`, so a failure halfway leaves the caller's model as it was.
    Model model;
    model.name = name;
    Converter converter(gltf, model, why);
    if (!converter.Run()) {
        error = name + ": " + why;
        return false;
    }
    out = std::move(model);
    return true;
}

bool LoadModel(const std::string& path, Model& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // taken. "models/oven.glb" ends up as "oven".
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".glb") == 0) name.resize(name.size() - 4);
    return LoadModelFromMemory(name, bytes.data(), bytes.size(), out, error);
}

}  // namespace engine
