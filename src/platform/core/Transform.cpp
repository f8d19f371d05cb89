/*
 * Keeps a tree of local poses and works out world matrices and rotations from them on demand.
 * Setters write local values and mark the subtree dirty; world getters go through Recompute, which
 * first brings the ancestors up to date. World setters convert into the parent's space and then
 * use the local setters. The const getters write a mutable cache without a lock, so a tree must
 * stay on one thread.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Quaternions.h"
#include "platform/core/World.h"

namespace platform {
namespace {
// Shared by all transforms, so each recompute gets a number of its own. It starts at the value
// version_ is born with, so the first recompute gives 2.
std::uint64_t gVersionCounter = 1;
}

// The cache, dirty flag and version keep their defaults, so a copy works out its world pose on
// first read.
Transform::Transform(const Transform& original)
    : ComponentOf<Transform>(original),
      localPosition_(original.localPosition_),
      localRotation_(original.localRotation_),
      localScale_(original.localScale_) {}

void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's whole subtree is already dirty
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// Reading the parent through its getters recomputes it when needed, so a clean transform has clean
// ancestors. The early return in MarkDirty depends on that.
void Transform::Recompute() const {
    if (!dirty_) return;
    // Scale applies first, then rotation, then translation: unrotated at (5,0,0) with scale 2,
    // local point (1,0,0) lands at (7,0,0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    version_ = ++gVersionCounter;
}

// Recomputes first, or a moved transform would still report its old number. Several moves between
// two reads give one new number.
std::uint64_t Transform::version() const {
    Recompute();
    return version_;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

Vector3 Transform::localEulerAngles() const { return Quaternions::ToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(Quaternions::Euler(degrees)); }

const Matrix4& Transform::localToWorldMatrix() const {
    Recompute();
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

// Under an unrotated, unscaled parent at (10,0,0), world (12,0,0) is stored as local (2,0,0).
void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Recompute();
    return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return Quaternions::ToEuler(rotation()); }
void Transform::setEulerAngles(const Vector3& degrees) { setRotation(Quaternions::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

// Multiplies scales per axis and ignores rotations, so it is only approximate below a rotated,
// unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // a cycle would detach the subtree from the scene
    // The world pose must be read before the links change.
    Vector3 p = position();
    Quaternion q = rotation();
    Vector3 s = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // With the flag clear, MarkDirty cannot return early and walks the whole subtree.
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent of scale 3 gives local 2. An axis where the parent's scale
        // is zero keeps the world value instead of dividing.
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        setRotation(q);
        setPosition(p);
    }
    // Comes last, so hooks it triggers see the final pose and parent.
    gameObject().world().RefreshActivation(gameObject());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// For "Arm/Hand" it finds child Arm, drops four characters and looks for Hand below it. The first
// child with a matching name wins, without trying later namesakes. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal: with three siblings two remain, so index 9 becomes 2, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    if (glm::length(d) < 1e-9f) return;
    setRotation(Quaternions::LookRotation(d, worldUp));
}

// Self multiplies on the right, turning about the local axes; World multiplies the world rotation
// on the left.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion r = Quaternions::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion r = Quaternions::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

// Half a turn about the Y axis through the origin takes (1,0,0) to (-1,0,0) and turns the object
// along with it.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quaternions::AngleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

// Self uses rotation only, so scale does not stretch the distance.
void Transform::Translate(const Vector3& t, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}

// The zero w leaves out translation, but scale still applies, unlike in TransformDirection.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0));
}

}  // namespace platform
