/*
 * Forwards calls to PhysicsWorld while entry_ is set, and otherwise works on the velocities stored
 * here, so a body can be given a speed before it is simulated. OnEnable hands the body to its
 * world's PhysicsWorld, creating that if needed, and OnDisable parks it. The methods here only
 * read physics_ and entry_, and test for null before using them.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

// The pointers and stored velocities are left at their defaults, so a copy starts at rest; sharing
// entry_ would make two components drive one body.
Rigidbody::Rigidbody(const Rigidbody& original)
    : ComponentOf<Rigidbody>(original),
      isKinematic(original.isKinematic),
      useGravity(original.useGravity),
      mass(original.mass),
      drag(original.drag),
      angularDrag(original.angularDrag) {}

Rigidbody::~Rigidbody() {
    // physics_ starts null, so a body destroyed before it was ever enabled has nothing to remove.
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::OnEnable() { world().GetOrCreate<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Park(*this);
}

Vector3 Rigidbody::velocity() const { return entry_ ? physics_->Velocity(*entry_) : velocity_; }

void Rigidbody::setVelocity(const Vector3& v) {
    if (entry_)
        physics_->SetVelocity(*entry_, v);
    else
        velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? physics_->AngularVelocity(*entry_) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (entry_)
        physics_->SetAngularVelocity(*entry_, w);
    else
        angularVelocity_ = w;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return entry_ ? physics_->CenterOfMass(*entry_) : transform().position();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (entry_) {
        physics_->ApplyForce(*entry_, force, mode);
    } else if (!isKinematic) {
        // Without a body only the modes that act at once can be kept; an impulse needs the mass.
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        // An impulse of 10 on mass 2 adds 5 to the velocity; the mass test prevents division by
        // zero.
        if (mode == ForceMode::Impulse && mass > 0) velocity_ += force / mass;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().rotation() * force, mode);
}

// Without an entry the position is ignored, so an off-centre push adds no spin.
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (entry_)
        physics_->ApplyForceAtPosition(*entry_, force, position, mode);
    else
        AddForce(force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Unlike AddForce, this keeps nothing while the body is not simulated, whatever the mode.
    if (entry_) physics_->ApplyTorque(*entry_, torque, mode);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vector3 target = worldCenterOfMass();
    const float distance = glm::length(target - centre);
    if (radius > 0 && distance > radius) return;
    // Falloff uses the distance to the real centre, not the lowered one: at distance 4 of radius
    // 10, a force of 100 becomes 60.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // With the target 3 along x from the centre and a modifier of 4, away is (3, 4, 0) and the
    // direction (0.6, 0.8, 0).
    const Vector3 away = target - (centre - Vector3(0, upwardsModifier, 0));
    const float length = glm::length(away);
    // A body right at the blast point goes straight up.
    const Vector3 direction = length > 1e-6f ? away / length : Vector3(0, 1, 0);
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& position) { transform().setPosition(position); }

void Rigidbody::MoveRotation(const Quaternion& rotation) { transform().setRotation(rotation); }

void Rigidbody::Sleep() {
    if (entry_) physics_->Sleep(*entry_);
}

void Rigidbody::WakeUp() {
    if (entry_) physics_->WakeUp(*entry_);
}

bool Rigidbody::IsSleeping() const { return entry_ && physics_->IsSleeping(*entry_); }

}  // namespace platform
