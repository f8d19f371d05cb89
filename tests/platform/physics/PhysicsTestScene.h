/*
 * Shared helpers for the physics tests: they build objects with colliders and bodies, advance a
 * World in fixed steps and record trigger callbacks as text. A TriggerLog put on an object appends
 * to one global log, which a test empties by taking it.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace platform;

// With this step 72 frames make one second, which the tests use to work out fall distances and
// velocities.
constexpr double kFrame = 1.0 / 72;

// Trigger callbacks of every TriggerLog, as "<frame> <hook> <receiving object><-<other collider's object>".
inline std::vector<std::string> gTriggerLog;

// Moves the entries out and leaves the log empty, so each call returns only what was recorded
// since the previous one.
inline std::vector<std::string> TakeTriggerLog() { return std::exchange(gTriggerLog, {}); }

class TriggerLog final : public ComponentOf<TriggerLog> {
public:
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* hook, Collider& other) {
        gTriggerLog.push_back(std::to_string(Time::frameCount()) + " " + hook + " " + gameObject().name + "<-" +
                              other.gameObject().name);
    }
};

// A new object at world `position` (under `parent` if given) with a collider of type C.
template <class C = BoxCollider>
C& Spawn(World& world, const std::string& name, const Vector3& position, Transform* parent = nullptr) {
    GameObject& go = world.CreateGameObject(name, parent);
    // Set after parenting and in world space, so the parent's position does not shift it. A
    // parent's scale still acts on the collider.
    go.transform().setPosition(position);
    return go.AddComponent<C>();
}

// Takes any component, so a transform will do for an object that has no collider of its own. The
// flags are written after the body has been added, so it starts with its defaults for a moment.
inline Rigidbody& AddBody(Component& on, bool kinematic, bool gravity = true) {
    auto& rb = on.gameObject().AddComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    rb.useGravity = gravity;
    return rb;
}

inline void StepFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

}  // namespace physics_test
