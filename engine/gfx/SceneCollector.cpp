/*
 * Turns the node tree into the flat lists of one frame. Collect clears the output, copies the main
 * camera into it and lets Visit walk down from each root, multiplying placements and appending
 * shapes, models, particles and labels. On the way floors_ gathers the planes and casters_ the
 * boxes of what may cast a blob; AddShadows needs both complete, so it runs after the whole walk.
 * models_ is set by Collect and read by AddModel, while pose_, fadingPose_ and skin_ are scratch
 * that the next skinned model overwrites.
 */
#include "engine/gfx/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/ParticleBurst.h"
#include "engine/gfx/ModelLibrary.h"
#include "engine/gfx/ModelPose.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float FlatCaster = 0.1f;    // metres tall; below this nothing casts a blob
constexpr float LargeCaster = 4.0f;   // metres across; above this nothing casts a blob
constexpr float ShadowFade = 2.5f;    // metres above the floor at which a blob has faded
constexpr float ShadowDarkness = 0.4f;
constexpr int MaxParticles = 512;

// Scaling the columns of the rotation puts the scale first, along the node's own axes, then the
// turn, then the move.
glm::mat4 Placement(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

bool Usable(const Component& component) { return component.IsAlive() && component.Enabled(); }

// The scale of the unit mesh for a shape of `size`, and the capsule stretch.
glm::vec3 MeshScale(const Renderable& renderable, float& stretch) {
    const glm::vec3& size = renderable.size;
    stretch = 0.0f;
    switch (renderable.shape) {
        case PrimitiveShape::Sphere: return glm::vec3(size.x);
        // The mesh is flat, so the height is ignored; a scale of 0 here would make the matrix
        // singular and Visit would drop the plane.
        case PrimitiveShape::Plane: return {size.x, 1.0f, size.z};
        case PrimitiveShape::Capsule:
            // How far each cap moves from the middle, in units of the mesh before scaling. For
            // size (0.5, 2, 0.5) it is 1.5 * 0.5 / 0.5 = 1.5, and the half height (0.5 + 1.5) *
            // 0.5 = 1 is half of 2. A capsule no taller than it is wide gets 0 and stays a ball.
            if (size.x > 0.0f) stretch = std::max(size.y - size.x, 0.0f) * 0.5f / size.x;
            return {size.x, size.x, size.z};
        case PrimitiveShape::Box:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Composite:
        case PrimitiveShape::Model: break;
    }
    return size;
}

}  // namespace

void SceneDrawList::Clear() {
    hasCamera = false;
    for (auto& list : opaque) list.clear();
    for (auto& list : transparent) list.clear();
    for (auto& list : models) list.clear();
    skinned.clear();
    jointMatrices.clear();
    shadows.clear();
    particles.clear();
    labels.clear();
}

std::size_t SceneDrawList::ModelCount() const {
    std::size_t count = skinned.size();
    for (const auto& list : models) count += list.size();
    return count;
}

std::size_t SceneDrawList::ShapeCount() const {
    std::size_t count = 0;
    for (const auto& list : opaque) count += list.size();
    for (const auto& list : transparent) count += list.size();
    return count;
}

void SceneCollector::Collect(const World& world, SceneDrawList& out, const ModelLibrary* models) {
    out.Clear();
    models_ = models;
    // AddModel indexes these lists by the library's model number, so there must be one for each
    // model before the walk.
    if (models && out.models.size() != models->Count()) out.models.resize(models->Count());
    casters_.clear();
    floors_.clear();
    gameTime_ = world.GetTime().gameTime;
    const Camera* camera = Camera::Main(world);
    if (!camera) return;
    out.hasCamera = true;
    out.view = camera->ViewMatrix();
    out.projection = camera->ProjectionMatrix();
    const Node& eye = *camera->GetNode();
    out.cameraPosition = eye.Position();
    out.cameraRight = eye.Right();
    out.cameraUp = eye.Up();
    out.background = camera->background;
    out.fieldOfView = camera->FieldOfView();
    out.screenSize = world.ScreenSize();
    for (const Node* root : world.Roots()) Visit(*root, glm::mat4(1.0f), -1, nullptr, out);
    AddShadows(out);
}

// Emits a node and what lies below it. caster is the index of the blob the parent belongs to, or
// -1, and driver the nearest animator above; both are passed by value, so a change reaches the
// node's children but not its siblings. The first pass over the components must find a canvas, an
// animator or a solid shape before the second emits anything.
void SceneCollector::Visit(const Node& node, const glm::mat4& parentWorld, int caster, const Animator* driver,
                           SceneDrawList& out) {
    if (!node.ActiveSelf()) return;
    const Animator* animator = nullptr;
    bool solid = false;
    for (const auto& owned : node.Components()) {
        const Component& component = *owned;
        if (!Usable(component)) continue;
        const std::type_info& type = typeid(component);
        // A canvas ends the walk here, for its children as well, so none of it enters the 3D
        // lists.
        if (type == typeid(Canvas)) return;
        if (type == typeid(Animator)) animator = static_cast<const Animator*>(&component);
        if (type == typeid(Renderable)) {
            const auto& renderable = static_cast<const Renderable&>(component);
            solid = solid || (renderable.shape != PrimitiveShape::Plane && renderable.shape != PrimitiveShape::Composite);
        }
    }
    const glm::mat4 world = parentWorld * Placement(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
    if (animator) driver = animator;
    // An animated node starts a blob of its own; a solid one does so just when nothing above it
    // has. A table with its legs as children thus casts one blob, and an animated figure among
    // those children a second.
    if (animator || (solid && caster < 0)) {
        casters_.emplace_back().character = animator != nullptr;
        caster = static_cast<int>(casters_.size()) - 1;
    }

    for (const auto& owned : node.Components()) {
        const Component& component = *owned;
        if (!Usable(component)) continue;
        const std::type_info& type = typeid(component);
        if (type == typeid(Renderable)) {
            const auto& renderable = static_cast<const Renderable&>(component);
            if (renderable.shape == PrimitiveShape::Composite) continue;
            if (renderable.shape == PrimitiveShape::Model && AddModel(renderable, world, caster, driver, out)) continue;
            const glm::vec4& colour = renderable.Colour();
            if (colour.a <= 0.002f) continue;
            float stretch = 0.0f;
            const glm::vec3 scale = MeshScale(renderable, stretch);
            // The centre is applied before the columns are scaled, so it counts in the node's
            // units and not in multiples of the size.
            glm::mat4 model = world * glm::translate(glm::mat4(1.0f), renderable.center);
            model[0] *= scale.x;
            model[1] *= scale.y;
            model[2] *= scale.z;
            const glm::mat3 linear(model);
            // A shape grown from scale 0 (a purchased item) is invisible until it grows.
            if (std::abs(glm::determinant(linear)) < 1e-12f) continue;
            // Uneven scale would tilt plainly transformed normals off the surface, hence the
            // inverse transpose; the determinant test above keeps out matrices that have no
            // inverse.
            const glm::mat3 normal = glm::inverseTranspose(linear);
            // A model the library lacks shows as its box.
            const auto index = static_cast<std::size_t>(
                renderable.shape == PrimitiveShape::Model ? PrimitiveShape::Box : renderable.shape);
            auto& list = colour.a < 0.999f ? out.transparent[index] : out.opaque[index];
            list.push_back({model, normal[0], normal[1], normal[2], stretch, colour});

            // The box around the instance: its centre plus the absolute axes times the
            // unit mesh's half extents.
            const glm::vec3 centre(model[3]);
            const glm::vec3 half(0.5f, 0.5f + stretch, 0.5f);
            // A cube of edge 1 turned 45 degrees about Y has two axes with an x of 0.707 in size,
            // so its reach in x is 2 * 0.707 * 0.5 = 0.707.
            const glm::vec3 reach = glm::abs(glm::vec3(model[0])) * half.x + glm::abs(glm::vec3(model[1])) * half.y +
                                    glm::abs(glm::vec3(model[2])) * half.z;
            if (renderable.shape == PrimitiveShape::Plane) {
                floors_.push_back({centre.y, {centre.x - reach.x, centre.z - reach.z}, {centre.x + reach.x, centre.z + reach.z}});
            } else {
                GrowCaster(caster, centre, reach);
            }
        } else if (type == typeid(ParticleBurst)) {
            const auto& burst = static_cast<const ParticleBurst&>(component);
            if (!burst.Alive()) continue;
            const float age = burst.Age();
            const glm::vec3 origin(world[3]);
            const int count = std::min(burst.count, MaxParticles);
            for (int i = 0; i < count; ++i) {
                const ParticleBurst::Particle particle = burst.ParticleAt(i, age, origin);
                if (particle.size > 0.0f && particle.colour.a > 0.002f)
                    out.particles.push_back({particle.position, particle.size, particle.colour});
            }
        } else if (type == typeid(Image) || type == typeid(Text)) {
            // Holds a plain pointer to the component, so the list is good for no longer than the
            // world keeps that component.
            out.labels.push_back({static_cast<const Graphic*>(&component), glm::vec3(world[3]),
                                  glm::length(glm::vec3(world[0]))});
        }
    }
    for (const Node* child : node.Children()) Visit(*child, world, caster, driver, out);
}

// False means that no such model is at hand and the caller draws a box; true means the renderable
// is dealt with, even if nothing was added.
bool SceneCollector::AddModel(const Renderable& renderable, const glm::mat4& world, int caster, const Animator* driver,
                              SceneDrawList& out) {
    if (!models_) return false;
    const int index = models_->Find(renderable.ModelName());
    if (index < 0) return false;
    const Model& model = models_->At(static_cast<std::size_t>(index));
    // The model's own box, scaled into the renderable's: the sizes the game relies on are
    // the scene's.
    const glm::vec3 extent = glm::max(model.boundsMax - model.boundsMin, glm::vec3(1e-4f));
    const glm::vec3 middle = (model.boundsMax + model.boundsMin) * 0.5f;
    glm::mat4 placed = world * glm::translate(glm::mat4(1.0f), renderable.center);
    // A size of zero keeps the model's own: characters whose builds differ by variant.
    if (renderable.size != glm::vec3(0.0f)) {
        // extent is at least 0.0001, so a flat model does not divide by zero. A model 2 wide in a
        // size of 1 gets a factor of 0.5.
        const glm::vec3 fit = renderable.size / extent;
        placed[0] *= fit.x;
        placed[1] *= fit.y;
        placed[2] *= fit.z;
        // Moves the model's middle to the origin before the fit, so that its box is centred on the
        // renderable's. With a size of zero the model's own origin lands there instead.
        placed = placed * glm::translate(glm::mat4(1.0f), -middle);
    }
    const glm::mat3 linear(placed);
    // True and not false: a model shrunk to nothing must not come back as a box.
    if (std::abs(glm::determinant(linear)) < 1e-12f) return true;
    const glm::mat3 normal = glm::inverseTranspose(linear);
    const ModelInstance instance{placed, normal[0], normal[1], normal[2], renderable.Colour()};
    if (model.Skinned()) {
        Pose(model, driver);
        skin_.clear();
        SkinMatrices(model, pose_, skin_);
        // The offset is taken before the matrices are appended: two figures of 20 joints each get
        // 0 and 20.
        out.skinned.push_back({static_cast<std::size_t>(index), instance, out.jointMatrices.size()});
        out.jointMatrices.insert(out.jointMatrices.end(), skin_.begin(), skin_.end());
    } else {
        out.models[static_cast<std::size_t>(index)].push_back(instance);
    }
    const glm::vec3 centre(placed * glm::vec4(middle, 1.0f));
    const glm::vec3 half = extent * 0.5f;
    const glm::vec3 reach = glm::abs(glm::vec3(placed[0])) * half.x + glm::abs(glm::vec3(placed[1])) * half.y +
                            glm::abs(glm::vec3(placed[2])) * half.z;
    GrowCaster(caster, centre, reach);
    return true;
}

void SceneCollector::Pose(const Model& model, const Animator* driver) {
    const auto clipOf = [&model](const std::string& name) -> const ModelClip* {
        const int found = name.empty() ? -1 : model.FindClip(name);
        return found >= 0 ? &model.clips[static_cast<std::size_t>(found)] : nullptr;
    };
    const ModelClip* current = driver ? clipOf(driver->Current().clip) : nullptr;
    if (!current) {
        // No controller, or a clip this model lacks: the rest pose.
        pose_.resize(model.joints.size());
        for (std::size_t j = 0; j < model.joints.size(); ++j) pose_[j] = model.joints[j].rest;
        return;
    }
    SampleClip(model, *current, driver->Current().seconds, pose_);
    // A fade of 1 has finished. If the model lacks the earlier clip, the current one plays
    // unmixed.
    const ModelClip* previous = driver->Fade() < 1.0f ? clipOf(driver->Previous().clip) : nullptr;
    if (!previous) return;
    SampleClip(model, *previous, driver->Previous().seconds, fadingPose_);
    BlendPoses(fadingPose_, pose_, driver->Fade());
    pose_.swap(fadingPose_);
}

void SceneCollector::GrowCaster(int caster, const glm::vec3& centre, const glm::vec3& reach) {
    if (caster < 0) return;
    Caster& owner = casters_[static_cast<std::size_t>(caster)];
    owner.min = glm::min(owner.min, centre - reach);
    owner.max = glm::max(owner.max, centre + reach);
}

void SceneCollector::AddShadows(SceneDrawList& out) const {
    for (const Caster& caster : casters_) {
        // A grown box has its min at or below its max, so this is a caster that nothing was added
        // to, such as an animator with nothing visible under it.
        if (caster.min.x > caster.max.x) continue;
        const glm::vec3 extent = caster.max - caster.min;
        if (extent.y < FlatCaster || extent.x > LargeCaster || extent.z > LargeCaster) continue;
        const glm::vec2 centre((caster.min.x + caster.max.x) * 0.5f, (caster.min.z + caster.max.z) * 0.5f);
        // With no plane underneath, the blob falls on height 0.
        float floor = 0.0f;
        bool found = false;
        for (const Floor& candidate : floors_) {
            // Takes the highest floor under the middle of the box. The 0.05 allows for feet sunk a
            // little into it, while planes further up, such as a shelf overhead, are passed over.
            // The y of centre and of the floor's bounds holds world z.
            const bool under = centre.x >= candidate.min.x && centre.x <= candidate.max.x && centre.y >= candidate.min.y &&
                               centre.y <= candidate.max.y && candidate.y <= caster.min.y + 0.05f;
            if (under && (!found || candidate.y > floor)) {
                floor = candidate.y;
                found = true;
            }
        }
        const float height = std::max(caster.min.y - floor, 0.0f);
        // A bottom 1.25 above the floor gives half of 0.4, or 0.2; from 2.5 on it is 0 and the
        // blob is dropped.
        const float alpha = ShadowDarkness * (1.0f - std::min(height / ShadowFade, 1.0f));
        if (alpha <= 0.01f) continue;
        // Wider than the footprint: the soft rim must show around the feet, not under them,
        // and a character seen from afar must still stand on something.
        const glm::vec2 half(extent.x * 0.5f, extent.z * 0.5f);
        // A footprint 0.5 wide gets a radius of 0.25 * 1.6 + 0.2 = 0.6 under a character and 0.25
        // * 1.3 + 0.1 = 0.425 under anything else.
        const glm::vec2 radii = caster.character ? half * 1.6f + 0.2f : half * 1.3f + 0.1f;
        // Lifted a little off the floor so that it never fights with it for depth.
        out.shadows.push_back({{centre.x, floor + 0.015f, centre.y}, radii, alpha});
    }
}

}  // namespace engine
