/*
 * Finds the head rotation that makes a muzzle carried by the head point at a world position. The
 * work is done in world space and turned into the parent's frame at the end.
 */
#include "app/HeadAim.h"

#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"

namespace game {

using platform::Quaternion;
using platform::Vector3;

namespace {

Quaternion ParentRotation(const platform::Transform& head) {
    return head.parent() ? head.parent()->rotation() : platform::Quaternions::Identity();
}

}  // namespace

Quaternion HeadAim::LocalRotationToAim(const platform::Transform& head, const platform::Transform& muzzle,
                                       const Vector3& point) {
    const Quaternion headWorld = head.rotation();
    const Quaternion relative = glm::inverse(headWorld) * muzzle.rotation();
    const Vector3 muzzleInHead = glm::inverse(headWorld) * (muzzle.position() - head.position());
    Quaternion wanted = headWorld;
    // Two passes settle the muzzle's offset from the head's centre of turn.
    Vector3 origin = muzzle.position();
    for (int pass = 0; pass < 2; ++pass) {
        const Vector3 d = point - origin;
        // Too short a direction cannot be normalised, so the rotation found so far stands.
        if (glm::length(d) < 1e-3f) break;
        // The muzzle's world rotation is the head's times `relative`; undoing `relative` leaves
        // the head's.
        wanted = platform::Quaternions::LookRotation(glm::normalize(d)) * glm::inverse(relative);
        origin = head.position() + wanted * muzzleInHead;
    }
    return glm::inverse(ParentRotation(head)) * wanted;
}

}  // namespace game
