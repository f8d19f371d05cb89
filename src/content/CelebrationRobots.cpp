/*
 * Builds the four robots that walk in and celebrate at the end of the track, along with the
 * looping clips and the state machine that animate them. Each clip turns named joints of a
 * skeleton, and BuildController links the clips through triggers and two style numbers. Build
 * assembles one robot from primitive meshes and wires its controller component to the body, the
 * animator and a destination. AddToSegment places the four, varies their styles and registers them
 * with the segment.
 */
#include "content/SceneMaterials.h"
#include "content/CelebrationRobots.h"

#include <initializer_list>
#include <utility>

#include "content/SceneBuilder.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "track/ControladorRobotCelebracion.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::AnimatorCondition;
using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::MeshPtr;
using platform::Vector3;
using Property = AnimationClip::Property;
using ClipPtr = std::shared_ptr<const AnimationClip>;

namespace {

// Animated joints, as paths from the robot's object (which holds the animator); the body itself is never keyed,
// since the robot's controller moves it.
constexpr const char* kEsqueleto = "Cuerpo/Esqueleto";
// These paths must match the node names given in Build; renaming a joint in one place only would
// leave its curves without a target.
constexpr const char* kCabeza = "Cuerpo/Esqueleto/Cabeza";
constexpr const char* kHombroI = "Cuerpo/Esqueleto/HombroIzquierdo";
constexpr const char* kHombroD = "Cuerpo/Esqueleto/HombroDerecho";
constexpr const char* kCaderaI = "Cuerpo/Esqueleto/CaderaIzquierda";
constexpr const char* kCaderaD = "Cuerpo/Esqueleto/CaderaDerecha";

AnimationCurve Curva(std::initializer_list<std::pair<float, float>> puntos) { return AnimationCurve::Smooth(puntos); }
// From `a` to `b` and back over one period.
AnimationCurve Vaiven(float periodo, float a, float b) { return Curva({{0, a}, {periodo / 2, b}, {periodo, a}}); }
// Two bounces of `altura` per period.
AnimationCurve Rebote(float periodo, float altura) {
    // For a period of 0.8 and a height of 0.08, the peaks come at 0.2 and 0.6 and the low points
    // at 0, 0.4 and 0.8, which is one bounce per step.
    return Curva({{0, 0}, {periodo / 4, altura}, {periodo / 2, 0}, {3 * periodo / 4, altura}, {periodo, 0}});
}

// The last argument makes the clip loop, so its curves should end in the pose they began with. The
// period given to each curve must equal the clip's length.
std::shared_ptr<AnimationClip> Ciclo(const char* name, float length) {
    return std::make_shared<AnimationClip>(name, length, true);
}

// Euler angles: negative x swings a hanging limb forward; a negative z lifts the left arm out, positive the right.
ClipPtr Reposo() {
    auto c = Ciclo(CelebrationRobots::kReposo, 2);
    c->SetCurve(kEsqueleto, Property::PositionY, Vaiven(2, 0, 0.03f));
    c->SetCurve(kCabeza, Property::EulerZ, Vaiven(2, -3, 3));
    return c;
}

ClipPtr CaminarNormal() {
    auto c = Ciclo(CelebrationRobots::kEstilosCaminar[0], 0.8f);
    // The legs swing in opposition, and each arm opposes the leg on its own side: at time 0 the
    // left leg is forward and the left arm is back.
    c->SetCurve(kCaderaI, Property::EulerX, Vaiven(0.8f, -25, 25));
    c->SetCurve(kCaderaD, Property::EulerX, Vaiven(0.8f, 25, -25));
    c->SetCurve(kHombroI, Property::EulerX, Vaiven(0.8f, 20, -20));
    c->SetCurve(kHombroD, Property::EulerX, Vaiven(0.8f, -20, 20));
    c->SetCurve(kEsqueleto, Property::PositionY, Rebote(0.8f, 0.08f));
    return c;
}

ClipPtr CaminarMarcha() {
    auto c = Ciclo(CelebrationRobots::kEstilosCaminar[1], 0.7f);
    // The thighs rise to 55 degrees in front but go only 5 behind, which makes the steps high and
    // stiff.
    c->SetCurve(kCaderaI, Property::EulerX, Vaiven(0.7f, -55, 5));
    c->SetCurve(kCaderaD, Property::EulerX, Vaiven(0.7f, 5, -55));
    c->SetCurve(kHombroI, Property::EulerX, Vaiven(0.7f, 45, -45));
    c->SetCurve(kHombroD, Property::EulerX, Vaiven(0.7f, -45, 45));
    c->SetCurve(kEsqueleto, Property::PositionY, Rebote(0.7f, 0.12f));
    // The head sits above its joint, so a negative x tips it back and lifts the chin, the opposite
    // of what it does to a hanging limb.
    c->SetCurve(kCabeza, Property::EulerX, AnimationCurve::Constant(0, 0.7f, -8));
    return c;
}

ClipPtr CaminarBalanceo() {
    auto c = Ciclo(CelebrationRobots::kEstilosCaminar[2], 1);
    c->SetCurve(kEsqueleto, Property::EulerZ, Vaiven(1, 9, -9));
    c->SetCurve(kCaderaI, Property::EulerX, Vaiven(1, -15, 15));
    c->SetCurve(kCaderaD, Property::EulerX, Vaiven(1, 15, -15));
    c->SetCurve(kHombroI, Property::EulerZ, AnimationCurve::Constant(0, 1, -30));
    c->SetCurve(kHombroD, Property::EulerZ, AnimationCurve::Constant(0, 1, 30));
    // The head leans against the body's roll: at time 0 the body is at 9 and the head at -6, which
    // leaves it 3 degrees off upright.
    c->SetCurve(kCabeza, Property::EulerZ, Vaiven(1, -6, 6));
    return c;
}

ClipPtr CelebrarBrazosArriba() {
    auto c = Ciclo(CelebrationRobots::kEstilosCelebracion[0], 0.6f);
    c->SetCurve(kHombroI, Property::EulerZ, Vaiven(0.6f, -150, -175));
    c->SetCurve(kHombroD, Property::EulerZ, Vaiven(0.6f, 150, 175));
    // The hop peaks at 0.3 s, when the arms are highest and the legs hang straight; on landing the
    // legs are 20 degrees forward.
    c->SetCurve(kEsqueleto, Property::PositionY, Vaiven(0.6f, 0, 0.45f));
    c->SetCurve(kCaderaI, Property::EulerX, Vaiven(0.6f, -20, 0));
    c->SetCurve(kCaderaD, Property::EulerX, Vaiven(0.6f, -20, 0));
    return c;
}

ClipPtr CelebrarGiro() {
    auto c = Ciclo(CelebrationRobots::kEstilosCelebracion[1], 1.2f);
    // A full turn ends in the same pose as 0 degrees, so the loop shows no jump, and the linear
    // curve keeps the speed even.
    c->SetCurve(kEsqueleto, Property::EulerY, AnimationCurve::Linear(0, 0, 1.2f, 360));
    c->SetCurve(kEsqueleto, Property::PositionY, Rebote(1.2f, 0.1f));
    c->SetCurve(kHombroI, Property::EulerZ, AnimationCurve::Constant(0, 1.2f, -90));
    c->SetCurve(kHombroD, Property::EulerZ, AnimationCurve::Constant(0, 1.2f, 90));
    return c;
}

ClipPtr CelebrarBaile() {
    auto c = Ciclo(CelebrationRobots::kEstilosCelebracion[2], 1);
    // The right arm waves between 160 and 40 degrees while the left one is held still by the
    // constant curves below.
    c->SetCurve(kHombroD, Property::EulerZ, Vaiven(1, 160, 40));
    c->SetCurve(kHombroD, Property::EulerX, Vaiven(1, -20, 10));
    c->SetCurve(kHombroI, Property::EulerZ, AnimationCurve::Constant(0, 1, -40));
    c->SetCurve(kHombroI, Property::EulerX, AnimationCurve::Constant(0, 1, -30));
    c->SetCurve(kEsqueleto, Property::EulerZ, Vaiven(1, -10, 10));
    // The legs take turns: the left one lifts at 0.25 s and the right one at 0.75 s, and the extra
    // zero key keeps each down during the other's half.
    c->SetCurve(kCaderaI, Property::EulerX, Curva({{0, 0}, {0.25f, -30}, {0.5f, 0}, {1, 0}}));
    c->SetCurve(kCaderaD, Property::EulerX, Curva({{0, 0}, {0.5f, 0}, {0.75f, -30}, {1, 0}}));
    c->SetCurve(kCabeza, Property::EulerZ, Vaiven(1, 12, -12));
    return c;
}

// The triggers say when to change state and the two integers say which style to enter. The usual
// path is rest, one of three walks, one of three celebrations, and back to rest on "fin".
std::shared_ptr<const platform::AnimatorController> BuildController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddInteger("tipoCaminar");
    c->AddInteger("tipoCelebracion");
    c->AddTrigger("caminar");
    c->AddTrigger("celebrar");
    c->AddTrigger("fin");

    c->AddState(CelebrationRobots::kReposo, Reposo());
    // The order must follow kEstilosCaminar and kEstilosCelebracion. States are added under the
    // clip's own name, and the transitions below find them through those same arrays.
    const ClipPtr caminar[] = {CaminarNormal(), CaminarMarcha(), CaminarBalanceo()};
    const ClipPtr celebrar[] = {CelebrarBrazosArriba(), CelebrarGiro(), CelebrarBaile()};
    for (const ClipPtr& clip : caminar) c->AddState(clip->name, clip);
    for (const ClipPtr& clip : celebrar) c->AddState(clip->name, clip);

    // "fin" is always consumed, even at rest, so a stale one never cuts a later walk short.
    const int fin = c->AddAnyStateTransition(CelebrationRobots::kReposo, {AnimatorCondition::Trigger("fin")}, {}, 0.25f);
    c->transition(fin).canTransitionToSelf = true;
    // Walking is tested before celebrating, so a robot that arrives at once still consumes "caminar".
    for (int k = 0; k < 3; ++k)
        c->AddTransition(CelebrationRobots::kReposo, CelebrationRobots::kEstilosCaminar[k],
                         {AnimatorCondition::Trigger("caminar"), AnimatorCondition::Equals("tipoCaminar", k)}, {}, 0.1f);
    // Each celebration can be reached from the three walks and from rest, which makes 12
    // transitions in all.
    for (int j = 0; j < 3; ++j) {
        // Both conditions must hold, so a tipoCelebracion outside 0 to 2 matches no transition and
        // no celebration starts.
        const std::vector<AnimatorCondition> llegar = {AnimatorCondition::Trigger("celebrar"),
                                                       AnimatorCondition::Equals("tipoCelebracion", j)};
        for (const char* estilo : CelebrationRobots::kEstilosCaminar)
            c->AddTransition(estilo, CelebrationRobots::kEstilosCelebracion[j], llegar, {}, 0.2f);
        // A robot with an unknown walk style still celebrates.
        c->AddTransition(CelebrationRobots::kReposo, CelebrationRobots::kEstilosCelebracion[j], llegar, {}, 0.2f);
    }
    return c;
}


// Adds one visible part under a joint. The scale goes on the part and never on the joint, so it
// does not distort whatever else hangs there.
GameObject& Pieza(const char* name, GameObject& parent, MeshPtr mesh, const Vector3& position, const Vector3& scale,
                  const MaterialPtr& material) {
    GameObject& go = SceneBuilder::Node(name, parent, position);
    go.transform().setLocalScale(scale);
    go.AddComponent<platform::MeshRenderer>(std::move(mesh), material);
    return go;
}

}  // namespace

std::shared_ptr<const platform::AnimatorController> CelebrationRobots::Controller() {
    // Built on the first call and shared by all robots; each robot's Animator supplies its own
    // triggers and style numbers.
    static const std::shared_ptr<const platform::AnimatorController> shared = BuildController();
    return shared;
}

// Creates the robot at `localPosition` on the floor, turned by `yaw`, and returns its controller.
// The root stays where it is placed; the controller is given "Cuerpo" to move towards `target`.
ControladorRobotCelebracion& CelebrationRobots::Build(GameObject& parent, const std::string& name,
                                                      const Vector3& localPosition, float yaw,
                                                      platform::Transform& target, int tipoCaminar,
                                                      int tipoCelebracion, Color accent) {
    const MaterialPtr chapa = SceneMaterials::Lit("RobotChapa", {0.8f, 0.82f, 0.88f, 1}, {1, 1, 1, 1});
    const MaterialPtr juntas = SceneMaterials::Lit("RobotJuntas", {0.12f, 0.12f, 0.16f, 1}, {0.5f, 0.5f, 0.6f, 1});
    const MaterialPtr luz = SceneMaterials::Lit("RobotLuz", accent, {1, 1, 1, 1}, accent);

    GameObject& robot = SceneBuilder::Node(name, parent, localPosition, {0, yaw, 0});
    // The animator comes first: its enable (which resets its parameters) runs before the controller sets the styles.
    auto& animator = robot.AddComponent<platform::Animator>();
    animator.controller = Controller();
    auto& controlador = robot.AddComponent<ControladorRobotCelebracion>();

    // Two nested nodes keep two movers apart: the controller moves "Cuerpo" and the clips move
    // "Esqueleto". On a single node, the keyed bounce and the walk across the floor would
    // overwrite each other.
    GameObject& cuerpo = SceneBuilder::Node("Cuerpo", robot, {0, ControladorRobotCelebracion::kAltura, 0});
    GameObject& esqueleto = SceneBuilder::Node("Esqueleto", cuerpo);
    Pieza("Torso", esqueleto, Mesh::Cube(), {0, -0.45f, 0}, {1.1f, 1.3f, 0.7f}, chapa);
    Pieza("Pecho", esqueleto, Mesh::Cube(), {0, -0.3f, 0.36f}, {0.5f, 0.35f, 0.04f}, luz);
    GameObject& cabeza = SceneBuilder::Node("Cabeza", esqueleto, {0, 0.2f, 0});
    Pieza("Cuello", cabeza, Mesh::Cylinder(), {0, 0.05f, 0}, {0.25f, 0.08f, 0.25f}, juntas);
    Pieza("Craneo", cabeza, Mesh::Sphere(), {0, 0.45f, 0}, {0.75f, 0.7f, 0.7f}, chapa);
    Pieza("OjoIzquierdo", cabeza, Mesh::Sphere(), {-0.16f, 0.5f, 0.3f}, {0.14f, 0.14f, 0.1f}, luz);
    Pieza("OjoDerecho", cabeza, Mesh::Sphere(), {0.16f, 0.5f, 0.3f}, {0.14f, 0.14f, 0.1f}, luz);
    Pieza("Antena", cabeza, Mesh::Cylinder(), {0, 0.92f, 0}, {0.04f, 0.12f, 0.04f}, juntas);
    Pieza("PuntaAntena", cabeza, Mesh::Sphere(), {0, 1.08f, 0}, {0.12f, 0.12f, 0.12f}, luz);
    // -1 builds the left side and 1 the right, mirrored in x: shoulders at 0.68 and hips at 0.28
    // from the middle.
    for (float lado : {-1.0f, 1.0f}) {
        GameObject& hombro = SceneBuilder::Node(lado < 0 ? "HombroIzquierdo" : "HombroDerecho", esqueleto,
                                                {0.68f * lado, 0.05f, 0});
        // The arm hangs below its joint, so turning the joint swings it from the shoulder and not
        // about its own centre.
        Pieza("Brazo", hombro, Mesh::Capsule(), {0, -0.42f, 0}, {0.24f, 0.42f, 0.24f}, chapa);
        Pieza("Mano", hombro, Mesh::Sphere(), {0, -0.92f, 0}, {0.26f, 0.26f, 0.26f}, luz);
        GameObject& cadera = SceneBuilder::Node(lado < 0 ? "CaderaIzquierda" : "CaderaDerecha", esqueleto,
                                                {0.28f * lado, -1.1f, 0});
        // The foot's centre is 1.13 below the hip and half its height is 0.07, which gives the 1.2
        // used in the sum below.
        Pieza("Pierna", cadera, Mesh::Capsule(), {0, -0.55f, 0}, {0.3f, 0.55f, 0.3f}, juntas);
        // Its sole rests on the floor: 2.3 - 1.1 - 1.2 = 0.
        Pieza("Pie", cadera, Mesh::Cube(), {0, -1.13f, 0.08f}, {0.34f, 0.14f, 0.5f}, chapa);
    }

    // The controller gets the body's transform and not the root's, so the joint paths, which start
    // at the root, keep working while the robot walks.
    controlador.tRobot = &cuerpo.transform();
    controlador.targetPosition = &target;
    controlador.m_Animator = &animator;
    controlador.tipoCaminar = tipoCaminar;
    controlador.tipoCelebracion = tipoCelebracion;
    return controlador;
}

// The common parent is switched off before the robots are built, so they stay inactive until it is
// switched on. The segment keeps that parent and the four controllers.
GameObject& CelebrationRobots::AddToSegment(GameObject& segment, TramosInicialFinal& segmentState) {
    GameObject& robots = SceneBuilder::Hidden(SceneBuilder::Node("Robots", segment));
    // The player ends at (0, -4); the robots come from the front and stop clear of the menu at the centre.
    struct Puesto {
        Vector3 salida, destino;
        Color acento;
    };
    // Starts have y 0 because Build raises the body by this height itself; destinations carry it
    // because the body, not the root, is what travels there.
    const float h = ControladorRobotCelebracion::kAltura;
    const Puesto puestos[] = {{{-7, 0, 8}, {-6.5f, h, -0.5f}, {0.1f, 0.9f, 1, 1}},
                              {{-3.5f, 0, 9}, {-3.8f, h, 1}, {1, 0.2f, 0.7f, 1}},
                              {{3.5f, 0, 9}, {3.8f, h, 1}, {1, 0.7f, 0.1f, 1}},
                              {{7, 0, 8}, {6.5f, h, -0.5f}, {0.4f, 1, 0.3f, 1}}};
    int i = 0;
    for (const Puesto& p : puestos) {
        // From here on `i` counts from 1. The walks come out as 0, 1, 2, 0 and the celebrations as
        // 1, 2, 0, 1, so neighbours always differ and only the first and last robots share their
        // styles.
        const std::string n = std::to_string(++i);
        // The destination has the same parent as the robot, so both positions in the table are in
        // the same space.
        GameObject& destino = SceneBuilder::Node("DestinoRobot" + n, robots, p.destino);
        // Turned to face the menu spot while at rest.
        segmentState.controladoresRobots.emplace_back(
            &Build(robots, "Robot" + n, p.salida, 180, destino.transform(), (i - 1) % 3, i % 3, p.acento));
    }
    segmentState.robots = &robots;
    return robots;
}

}  // namespace game
