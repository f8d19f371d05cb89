#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
    Acceleration,    // metres per second squared over the next physics step, whatever the mass
};

// Moves its GameObject by simulation. Colliders on its object and on its children make up its shape (a collider
// belongs to the nearest Rigidbody above it). A kinematic body follows its Transform and pushes dynamic ones; a
// dynamic body is simulated and writes its pose back to its Transform, which game code may still set (a teleport).
class Rigidbody final : public ComponentOf<Rigidbody> {
public:
    Rigidbody() = default;
    // A copy keeps the settings only; it makes its own body when it is enabled.
    Rigidbody(const Rigidbody& original);
    ~Rigidbody() override;

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;            // kilograms
    float drag = 0;            // velocity decays as exp(-drag * seconds)
    float angularDrag = 0.05f;

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`, scaled by 1 - distance / radius (no falloff when radius is 0, nothing beyond it);
    // the push comes from `upwardsModifier` below the centre, which lifts what it hits.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Places the body at the next physics step (a kinematic body gets the velocity of the move).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    PhysicsWorld::BodyEntry* entry_ = nullptr;   // null while not simulated
    PhysicsWorld::BodyEntry* parked_ = nullptr;  // kept for its return while inactive
    Vector3 velocity_{0}, angularVelocity_{0};  // kept while not simulated
};

}  // namespace platform
