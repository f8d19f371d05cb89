/*
 * Feeds the player from the PC hardware once per frame: which hand holds a controller, the tracked
 * hand poses and the input actions. The flags go straight to PlayerVR, which shows or hides the
 * weapons by them, while the actions go through AccionesJugador. The weapon offsets are applied
 * once, in Start, according to the headset model the player has stored.
 */
#include "flow/ControladorPlayerPC.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "flow/AccionesJugador.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "flow/Vibracion.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"

namespace game {

using platform::Input;
using platform::Vector3;
using platform::XR;
using platform::XRNode;

void ControladorPlayerPC::Start() { PonerOffsetArmas(); }

void ControladorPlayerPC::Update() {
    PlayerVR* p = PlayerVR::instance;
    if (p) {
        // The branches are ordered by priority: with both controllers connected the right hand
        // wins, so at most one trigger flag is true. The first branch leaves mandoConectado
        // untouched.
        if (Debugs::instance && Debugs::instance->isQuest) {
            p->triggerManoDerecha = true;
            p->triggerManoIzquierda = false;
        } else if (XR::remoteConnected(XRNode::RightHand)) {
            p->triggerManoDerecha = true;
            p->triggerManoIzquierda = false;
            p->mandoConectado = true;
        } else if (XR::remoteConnected(XRNode::LeftHand)) {
            p->triggerManoDerecha = false;
            p->triggerManoIzquierda = true;
            p->mandoConectado = true;
        } else {
            p->triggerManoDerecha = false;
            p->triggerManoIzquierda = false;
            p->mandoConectado = false;
        }
    }

    // Tracking data exists only with a headset; without one the hands keep the pose the player gave them.
    if (XR::enabled()) {
        if (manoDerecha) {
            auto pose = XR::nodePose(XRNode::RightHand);
            manoDerecha->setLocalPosition(pose.position);
            manoDerecha->setLocalRotation(pose.rotation);
        }
        if (manoIzquierda) {
            auto pose = XR::nodePose(XRNode::LeftHand);
            manoIzquierda->setLocalPosition(pose.position);
            manoIzquierda->setLocalRotation(pose.rotation);
        }
    }

    if (AccionesJugador* a = AccionesJugador::instance) {
        // One button serves two actions, and the player's state decides which counts: PlayerVR
        // reads recolocar in the menu and pause during a run or a pause. Escape gives the pause
        // without the recentring.
        bool click = Input::GetButtonDown("clickEnTrackpad");
        a->recolocar = click;
        a->pause = click || Input::GetKeyDown(platform::Key::Escape);
        a->triggerDerecho = Input::GetAxis("triggerDerecho");
        a->triggerIzquierdo = Input::GetAxis("triggerIzquierdo");
        a->stickDerecho = {Input::GetAxis("stickDerechoHorizontal"), Input::GetAxis("stickDerechoVertical")};
        a->stickIzquierdo = {Input::GetAxis("stickIzquierdoHorizontal"), Input::GetAxis("stickIzquierdoVertical")};
    }
}

void ControladorPlayerPC::PonerOffsetArmas() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return;
    std::string model = p->modeloHMD;
    // Upper case makes the searches below ignore case, so "Vive MV" matches "VIVE". The unsigned
    // char parameter matters because toupper is undefined for negative values.
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return std::toupper(c); });
    // Acts on the first child of the hand and skips a hand that is missing or has no children. A
    // null position changes the rotation and leaves the child where it is.
    auto apply = [&](const platform::Ref<platform::Transform>& hand, const Vector3* pos, const Vector3& euler) {
        if (!hand || hand->childCount() == 0) return;
        platform::Transform* w = hand->GetChild(0);
        if (pos) w->setLocalPosition(*pos);
        w->setLocalEulerAngles(euler);
    };
    if (model.find("OCULUS") != std::string::npos) {
        if (p->deviceTM) p->deviceTM->text = "DEVICE: OCULUS";
        Vector3 pos(0.001f, -0.08f, 0.033f);
        Vector3 e(53.608f, -1.727f, 1.446f);
        apply(p->manoDerecha, &pos, e);
        apply(p->manoIzquierda, &pos, e);
    } else if (model.find("VIVE") != std::string::npos) {
        if (p->deviceTM) p->deviceTM->text = "DEVICE: VIVE";
        Vector3 pos(0, -0.024f, 0.009f);
        Vector3 e(42.122f, 0.393f, 0.911f);
        apply(p->manoDerecha, &pos, e);
        apply(p->manoIzquierda, &pos, e);
    } else {
        // A model matching neither name keeps its weapon positions and gets a plain 20 degree
        // tilt.
        apply(p->manoDerecha, nullptr, Vector3(20, 0, 0));
        apply(p->manoIzquierda, nullptr, Vector3(20, 0, 0));
    }
}

void ControladorPlayerPC::Vibra(XRNode manoQueVibra, int tipoVibracion) {
    Vibracion::Vibra(*this, manoQueVibra, tipoVibracion,
                     {&bufferDisparo, &bufferMuerte, &bufferRecalentamiento, channel}, vibrando);
}

}  // namespace game
