#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class Obstacle;

// The ball, and with it all per-run state of the ball and the kicker: the kick-off, the flight
// rules of every physics step, the player's tap and drag, and the reactions to what it touches.
class Player : public ls::Behaviour<Player> {
public:
    static constexpr const char* kTypeName = "Player";

    static ls::Ref<Player> instance;

    // Bounciness of the ball's contact material outside a tap boost.
    static constexpr float kRestBounciness = 0.1f;

    // Scene fields.
    ls::Ref<ls::Animator> player_Animator;
    ls::Ref<ls::Animator> my_Animator;
    ls::Ref<ls::Node> arrow;
    ls::Ref<ls::Node> kickEf;
    ls::Ref<ls::Node> fire;

    // Run state, in the order the design lists it.
    ls::Ref<ls::Node> colliderObject;
    ls::Ref<ls::Node> uiTrail;
    ls::Vec3 startMousePos{0};
    ls::Vec3 pos1{0};
    ls::Vec3 pos2{0};
    ls::Vec3 endPos{0};
    ls::Vec3 left{0};
    ls::Vec3 right{0};
    ls::Vec3 endMousePos{0};
    ls::Ref<Obstacle> my_Obstacle;
    int goldTimes = 1;
    // Starts a full flock interval ahead, so the first flock comes at the first step after the kick.
    float posZ = 400.0f;
    float lastPosZ = 0.0f;
    // Zero until the kick; then it marks the kick as done and scales the launch impulse.
    float speed = 0.0f;
    // True while a finger release is awaited (from scene start until the first one).
    bool gameOver = true;
    float overTime = 0.0f;
    float lastZ = 0.0f;
    bool canChange = true;
    ls::SequenceHandle ieShoot;
    // The ball's last place at or above the ground's level: where it left the world, should it
    // ever fall past the ground's underside.
    ls::Vec3 lastInWorld{0};

    // A ball this far below the ground's level has left the solid world.
    static constexpr float kWorldFloor = -10.0f;

    ls::Ref<ls::Rigidbody> my_Rigibody;

    static void describe(ls::TypeBuilder<Player>& b);
    void reflect(ls::FieldVisitor& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const ls::Collision& c) override;
    void onCollisionStay(const ls::Collision& c) override;
    void onTriggerEnter(ls::Node* other) override;
    void onTriggerExit(ls::Node* other) override;

    // Kick-off.
    void Kick();
    void Batting();
    void GameStart();
    void OpenTips();
    void CloseTips();
    void TouchUp();

    // Flight.
    void SpeedUp();
    void ChangeElastic();
    void DrawBall();

    // End of a run.
    void Over();
    void GameOver();

    // Penalty kick.
    void ReStart();
    void Shoot();
    ls::Sequence IEShoot();
    // The point of the cubic Bezier curve through the four points at parameter `index`, which is
    // not clamped: past 1 the curve runs on beyond its end point.
    static ls::Vec3 GetBezierPoint3D(const ls::Vec3& startPos, const ls::Vec3& pos1, const ls::Vec3& pos2,
                                     const ls::Vec3& endPos, float index);

    ls::Collider* collider() const { return node()->get<ls::Collider>(); }

    // The HUD image that rates a kick at arrow yaw `a` (degrees in [0, 360)), best rating first,
    // or "" when the kick earns none.
    static const char* ExcitationFor(float a);

private:
    ls::Sequence IESlowMotion();
    // Carried out by Over when the ball rests on the pitch `pitch`.
    void PenaltySetUp(ls::Node& pitch);
    // One frame of the stroke while the pointer is held.
    void DrawStroke();
    // Creates effect `index` of the catalogue as a free node at the ball.
    ls::Node* CreateEffect(int index);
    void Vibrate();
};

}  // namespace game
