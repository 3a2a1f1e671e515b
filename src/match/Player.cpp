#include "match/Player.h"

#include <cmath>

#include "course/Brid.h"
#include "course/ResManager.h"
#include "match/AudioController.h"
#include "match/CameraController.h"
#include "match/GameController.h"
#include "match/Obstacle.h"
#include "menu/UIMenuWindow.h"
#include "platform/assets/Assets.h"
#include "platform/core/Camera.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/TrailRenderer.h"
#include "progress/UIController.h"
#include "progress/UIGameWindow.h"

namespace game {

ls::Ref<Player> Player::instance;

namespace {

// Flocks are released this far ahead of the ball, one per this much forward travel.
constexpr float kFlockInterval = 400.0f;
// ft of distance and experience per world unit of travel along the course.
constexpr float kFeetPerUnit = 4.0f;

// Expects a yaw from 0 to 360, where the window around straight ahead wraps: 3 and 357 both pass,
// 350 does not.
bool isSuperb(float yaw) { return yaw <= 5.0f || yaw >= 355.0f; }

// Takes a pointer to member, so the clip's name is read from the current AudioController at the
// moment of playing; without one the call is silent.
void play(const std::string AudioController::*clip) {
    if (AudioController::instance) AudioController::instance->Play((*AudioController::instance).*clip);
}

UIGameWindow* gameWindow() {
    return UIController::instance ? UIController::instance->uiGameWindow() : nullptr;
}

// False for both modes when there is no GameController, whereas fixedUpdate treats that case as
// Common.
bool inMode(GameMode mode) { return GameController::instance && GameController::instance->gameMode == mode; }

ls::Node* rig() { return CameraController::instance ? CameraController::instance->node() : nullptr; }

// The scene's main camera: the node named "Camera".
ls::Camera* mainCamera(ls::Scene& scene) {
    ls::Node* n = scene.find("Camera");
    return n ? n->get<ls::Camera>() : nullptr;
}

}  // namespace

void Player::describe(ls::TypeBuilder<Player>& b) {
    // The names given to invoke in this class, such as "Batting" and "ReStart", are all in this
    // list; keep the two in step when renaming.
    b.op("Kick", &Player::Kick)
        .op("Batting", &Player::Batting)
        .op("GameStart", &Player::GameStart)
        .op("OpenTips", &Player::OpenTips)
        .op("CloseTips", &Player::CloseTips)
        .op("TouchUp", &Player::TouchUp)
        .op("SpeedUp", &Player::SpeedUp)
        .op("ChangeElastic", &Player::ChangeElastic)
        .op("DrawBall", &Player::DrawBall)
        .op("Over", &Player::Over)
        .op("GameOver", &Player::GameOver)
        .op("ReStart", &Player::ReStart)
        .op("Shoot", &Player::Shoot);
}

void Player::reflect(ls::FieldVisitor& f) {
    f("player_Animator", player_Animator);
    f("my_Animator", my_Animator);
    f("arrow", arrow);
    f("kickEf", kickEf);
    f("fire", fire);
}

void Player::awake() {
    instance = this;
    my_Rigibody = node()->get<ls::Rigidbody>();
}

void Player::start() {
    lastZ = node()->position().z;
    lastInWorld = node()->position();
    if (ls::Collider* c = collider()) c->setBounciness(kRestBounciness);
}

// ---- Kick-off ----

void Player::Kick() {
    if (speed != 0) return;  // one kick per scene load
    speed = 5;
    // Stops the arrow's sweep so that its yaw holds until Batting reads it again.
    if (arrow)
        if (auto* sweep = arrow->get<ls::Animator>()) sweep->setEnabled(false);
    if (player_Animator) player_Animator->setTrigger("Kick");
    invoke("Batting", 0.9);

    // The yaw is taken before IESlowMotion straightens the arrow, so the banner judges the aim as
    // the player left it.
    const float a = arrow ? arrow->eulerAngles().y : 0.0f;
    const std::string image = ExcitationFor(a);
    if (isSuperb(a)) startSequence(IESlowMotion());
    if (UIGameWindow* hud = gameWindow(); hud && !image.empty()) hud->OpenExcitation(image);
    if (UIController::instance && UIController::instance->recordDir() == 0) invoke("OpenTips", 2.0);
}

const char* Player::ExcitationFor(float a) {
    // The bands are tested from narrow to wide, so the first match is the best one: 350 fails
    // Superb but passes 344 and is Perfect, 30 is Impressive, and 90 yields an empty name, for
    // which Kick opens no banner.
    if (isSuperb(a)) return "ImgSvperb";
    if (a <= 16.0f || a >= 344.0f) return "ImgPerfect";
    if (a <= 38.0f || a >= 322.0f) return "ImgImpressive";
    return "";
}

ls::Sequence Player::IESlowMotion() {
    // A Superb kick flies straight down the course whatever yaw within the window it had.
    if (arrow) {
        const ls::Vec3 e = arrow->eulerAngles();
        // Yaw 0 still passes isSuperb, so Batting treats the straightened kick as Superb too.
        arrow->setEulerAngles(ls::Vec3(e.x, 0, e.z));
    }
    co_await ls::waitSeconds(0.7);
    ls::Time& t = mutableTime();
    t.setTimeScale(0.1f);
    if (kickEf) kickEf->setActive(true);
    // Physics keeps stepping 50 times per real second while the clock is slowed.
    t.setFixedDeltaTime(0.02f * t.timeScale());
    // Waits in real time from here on; a wait on the slowed clock would last ten times as long.
    co_await ls::waitRealtime(0.8);
    while (true) {
        co_await ls::waitRealtime(0.02);
        // Climbs from 0.1 by 0.03 every 0.02 real seconds, so full speed is back after about 30
        // steps, or 0.6 seconds.
        const float scale = t.timeScale() + 0.03f;
        t.setTimeScale(scale);
        t.setFixedDeltaTime(0.02f * scale);
        if (scale >= 1.0f) {
            if (kickEf) kickEf->setActive(false);
            // The last addition may overshoot 1, so both values are set exactly.
            t.setTimeScale(1.0f);
            t.setFixedDeltaTime(0.02f);
            break;
        }
    }
}

void Player::Batting() {
    // Leaving here also skips the GameStart call below, so the run would not be opened for ending.
    if (!GameController::instance || GameController::instance->gameMode != GameMode::Common) return;
    if (arrow && isSuperb(arrow->eulerAngles().y)) {
        if (fire) fire->setActive(true);
        if (ls::Node* trail = node()->find("Trail")) trail->setActive(false);
        if (ls::Node* trailR = node()->find("TrailR")) trailR->setActive(true);
    }
    play(&AudioController::kick);
    UIMenuWindow* menu = UIController::instance ? UIController::instance->uiMenuWindow() : nullptr;
    const float p = static_cast<float>(menu ? menu->powerValue() : UIMenuWindow::PowerValueOf(1));
    const ls::Vec3 f = arrow ? arrow->forward() : ls::Vec3(0, 0, 1);
    const ls::Vec3 u(0, 1, 0);
    // With `speed` at 5, a power of 100 gives an impulse of 30 along the arrow and 15 upward, a
    // climb of about 27 degrees for a level arrow.
    if (my_Rigibody) my_Rigibody->addImpulse((f * p * 0.06f + u * p * 0.03f) * speed);
    if (UIController::instance && UIController::instance->canShock()) Vibrate();
    // Until this call clears isGameOver, contacts make no landing sound and GameController ignores
    // requests to end the run.
    invoke("GameStart", 1.0);
}

void Player::GameStart() {
    if (GameController::instance) GameController::instance->GameStart();
}

void Player::OpenTips() {
    UIGameWindow* hud = gameWindow();
    if (hud && hud->imgTips) hud->imgTips->setActive(true);
    invoke("CloseTips", 4.0);
}

void Player::CloseTips() {
    UIGameWindow* hud = gameWindow();
    if (hud && hud->imgTips) hud->imgTips->setActive(false);
}

void Player::TouchUp() {
    if (!gameOver) return;
    if (GameController::instance && GameController::instance->gameMode == GameMode::Penaltykick) {
        // No line was drawn, so `gameOver` stays true and the player can still begin a stroke.
        if (!uiTrail) return;
        uiTrail->destroy();
        uiTrail = nullptr;
        if (player_Animator) player_Animator->setTrigger("Kick");
        invoke("Shoot", 0.9);
    }
    // Closes the drawing, so DrawStroke cannot start a second line before the delayed Shoot.
    gameOver = false;
}

// ---- Flight ----

void Player::fixedUpdate() {
    if (speed == 0 || !my_Rigibody) return;
    const float dt = time().deltaTime();
    ls::Rigidbody& body = *my_Rigibody;
    const bool common = !GameController::instance || GameController::instance->gameMode == GameMode::Common;

    // 1. Every change of depth counts, backwards too.
    const float z = node()->position().z;
    const float d = z - lastZ;
    if (UIController* ui = UIController::instance.get()) {
        ui->setExp(ui->exp() + d * kFeetPerUnit);
        ui->setDirM(ui->dirM() + d * kFeetPerUnit);
    }
    lastZ = z;

    // A ball that has got out of the world (past the ground's edge, or through it) would fall for
    // ever and the stop test could never end the run. It is put back where it left and held
    // there, as if it had come to rest: the stop test below then ends the run as usual, and the
    // next step's accrual takes back the depth it gained while falling.
    if (common) {
        const ls::Vec3 at = node()->position();
        if (at.y >= 0) {
            lastInWorld = at;
        } else if (at.y < kWorldFloor) {
            body.teleport(lastInWorld, node()->rotation());
            body.setKinematic(true);
        }
    }

    // 2. Extra weight.
    body.addForce(ls::Vec3(0, -100.0f * dt, 0));

    // 3. Spin tied to the velocity.
    ls::Vec3 v = body.velocity();
    body.setAngularVelocity(ls::Vec3(v.z, v.y, v.x));

    // 4. Stop test.
    const bool still = v.x >= -1 && v.x <= 1 && v.y >= -1 && v.y <= 1 && v.z >= -1 && v.z <= 1;
    if (still && common) {
        overTime += dt;
        if (overTime >= 1) Over();
    } else {
        overTime = 0;
    }

    // 5. The contact callbacks of the coming step fill it again; the stop test above has seen the
    // previous step's contact.
    colliderObject = nullptr;

    // 6-8. Soft limits, each on the velocity as it is now.
    const ls::Vec3 p = node()->position();
    v = body.velocity();
    if (p.y > 30 && v.y > 0) body.setVelocity(ls::Vec3(v.x, v.y * 0.9f, v.z));
    v = body.velocity();
    if ((p.x > 40 && v.x > 0) || (p.x < -40 && v.x < 0)) body.setVelocity(ls::Vec3(v.x * 0.93f, v.y, v.z));
    v = body.velocity();
    if (common && v.z < 0) body.setVelocity(ls::Vec3(v.x, v.y, v.z * 0.9f));

    // 9. At most one flock per step; any remainder carries over.
    if (posZ >= kFlockInterval) {
        const int r = random().range(-40, 41);
        Brid::CreateBrid(host(), ls::Vec3(static_cast<float>(r), 25, z + kFlockInterval));
        posZ -= kFlockInterval;
    }

    // 10.
    posZ += z - lastPosZ;
    lastPosZ = z;
}

void Player::update() {
    // A press boosts the bounce in flight, while the penalty stroke needs the pointer held and has
    // to wait until ReStart sets `gameOver`.
    if (inMode(GameMode::Common) && input().pointerPressed()) SpeedUp();
    if (inMode(GameMode::Penaltykick) && gameOver && input().pointerHeld()) DrawStroke();
}

void Player::SpeedUp() {
    if (gameOver || !canChange) return;
    UIMenuWindow* menu = UIController::instance ? UIController::instance->uiMenuWindow() : nullptr;
    const float boosted = menu ? menu->bounceValue() : UIMenuWindow::BounceValueOf(1);
    // Locked until ChangeElastic runs a second later, so repeated presses can neither stack nor
    // prolong the boost.
    canChange = false;
    if (ls::Collider* c = collider()) c->setBounciness(boosted);
    invoke("ChangeElastic", 1.0);
}

void Player::ChangeElastic() {
    if (ls::Collider* c = collider()) c->setBounciness(kRestBounciness);
    canChange = true;
}

void Player::DrawBall() {
    if (!my_Rigibody || !GameController::instance || GameController::instance->gameMode != GameMode::Common)
        return;
    const float vy = my_Rigibody->velocity().y;
    // The top of an arc falls within this band too, so steering also pauses there for a moment.
    if (vy >= -0.1f && vy <= 0.1f) return;  // rolling: no steering
    const float h = input().axis("Mouse X");
    // The drag is scaled by the frame time: an axis value of 0.5 in a 0.02 second frame gives a
    // sideways force of 3.
    my_Rigibody->addForce(ls::Vec3(h * time().frameDeltaTime() * 300.0f, 0, 0));
}

// ---- Contacts ----

void Player::onCollisionStay(const ls::Collision& c) { colliderObject = c.other; }

void Player::onCollisionEnter(const ls::Collision& c) {
    ls::Node* other = c.other;
    if (!other) return;
    // The first contact during a shot takes the ball off its curve and leaves it to the physics
    // with the velocity it had. Clearing the handle keeps later contacts from queuing another
    // ending.
    if (ieShoot) {
        stopSequence(ieShoot);
        ieShoot = {};
        invoke("GameOver", 3.0);
    }
    if (other->compareTag("Tree")) {
        ls::Vec3 away = other->position() - node()->position();
        // Flattened so that the tree turns only about its upright axis; the length check skips a
        // ball directly above or below, which gives no direction.
        away.y = 0;
        if (glm::length(away) > 1e-6f) other->setRotation(ls::lookRotation(away));
        if (auto* bend = other->get<ls::Animator>()) bend->setTrigger("Hit");
    } else if (other->compareTag("Obstacle")) {
        // The blast is centred on the obstacle, so the ball is thrown away from it.
        if (my_Rigibody) my_Rigibody->addExplosionForce(800.0f, other->position(), 5.0f);
    } else if (other->compareTag("Goal") && GameController::instance &&
               GameController::instance->gameMode == GameMode::Penaltykick) {
        if (ls::Node* effect = CreateEffect(1))
            if (ls::Node* camera = scene().find("Camera")) effect->lookAt(camera->position());
        play(&AudioController::goal);
        goldTimes = 3;
        if (UIController::instance && UIController::instance->canShock()) Vibrate();
    }
    if (GameController::instance && !GameController::instance->isGameOver) play(&AudioController::down);
    // The extra effect shows only while the boost from SpeedUp is in force.
    if (ls::Collider* col = collider(); col && col->currentBounciness() > kRestBounciness) CreateEffect(8);
}

void Player::onTriggerEnter(ls::Node* other) {
    if (!other) return;
    if (other->compareTag("Brid")) {
        // A bird already taken in this step is not counted again.
        if (other->destroyPending()) return;
        play(&AudioController::hitBird);
        other->destroy();
        if (UIController* ui = UIController::instance.get()) ui->setBirdNum(ui->birdNum() + 1);
        CreateEffect(9);
    } else if (other->compareTag("Water")) {
        if (fire) fire->setActive(false);
        play(&AudioController::water);
        if (my_Rigibody) {
            ls::Rigidbody& body = *my_Rigibody;
            // A velocity of (5, -10, 20) becomes (0.5, -1, 2) here and (0.5, 0, 2) once the
            // vertical part is dropped, so the ball glides on slowly instead of sinking.
            body.setVelocity(body.velocity() * 0.1f);
            body.setAngularVelocity(ls::Vec3(0));
            body.teleport(node()->position(), ls::Quat(1, 0, 0, 0));
            const ls::Vec3 v = body.velocity();
            body.setVelocity(ls::Vec3(v.x, 0, v.z));
        }
        // The animator runs only while the ball is in the water; onTriggerExit stops it and puts
        // the model back at the centre of the ball, clearing any offset left by the animation.
        if (my_Animator) my_Animator->setEnabled(true);
        CreateEffect(4);
    }
}

void Player::onTriggerExit(ls::Node* other) {
    if (!other || !other->compareTag("Water")) return;
    if (my_Animator) my_Animator->setEnabled(false);
    if (ls::Node* model = node()->child(0)) model->setLocalPosition(ls::Vec3(0));
}

// ---- End of a run ----

void Player::Over() {
    if (UIGameWindow* hud = gameWindow()) hud->OpenDir();
    // A ball at rest on a penalty pitch turns the run into a penalty kick, which ends it through
    // its own shot: it is not frozen here.
    if (colliderObject && colliderObject->compareTag("Pitches")) {
        PenaltySetUp(*colliderObject);
        return;
    }
    GameOver();
}

void Player::GameOver() {
    // A penalty ball is not frozen and may go on moving while the ending plays.
    if (GameController::instance && GameController::instance->gameMode == GameMode::Common && my_Rigibody)
        my_Rigibody->setKinematic(true);
    if (GameController::instance) GameController::instance->GameOver();
}

// ---- Penalty kick ----

void Player::PenaltySetUp(ls::Node& pitch) {
    // The pitch's first child has to be the goal; without it nothing is changed and the mode stays
    // Common.
    ls::Node* goal = pitch.child(0);
    if (!goal || !GameController::instance) return;
    // Hidden before the ball jumps to the spot; ReStart shows it again.
    if (ls::Node* trail = node()->find("Trail")) trail->setActive(false);
    // From here the rig stands still and the stop test is off.
    GameController::instance->gameMode = GameMode::Penaltykick;
    const ls::Vec3 g = goal->position();
    // For a goal at (0, 0, 500) facing -z the ball goes to (0, 0.5, 475), the keeper to z 498 and
    // the shot area to z 497.
    const ls::Vec3 p = g + goal->forward() * 25.0f;
    const ls::Vec3 spot(p.x, 0.5f, p.z);
    if (my_Rigibody)
        my_Rigibody->teleport(spot, node()->rotation());
    else
        node()->setPosition(spot);

    ls::Node* cameraRig = rig();
    if (cameraRig) {
        cameraRig->setPosition(ls::Vec3(p.x, 0, p.z));
        cameraRig->lookAt(g);
    }
    my_Obstacle = Obstacle::CreateObstacle(host(), *goal);
    if (cameraRig) {
        // Restarting the camera's animation plays the move into the penalty view from its start.
        if (ls::Node* camera = cameraRig->find("Camera"))
            if (auto* view = camera->get<ls::Animator>()) {
                view->setEnabled(false);
                view->setEnabled(true);
            }
        if (ls::Node* area = cameraRig->find("ShootCollider")) area->setPosition(g + goal->forward() * 3.0f);
    }
    if (player_Animator && cameraRig) {
        ls::Node* kicker = player_Animator->node();
        const ls::Vec3 fwd = cameraRig->forward();
        kicker->setRotation(ls::lookRotation(fwd));
        // In the same example the kicker stands at (-1.65, 0.2, 472.6), to the left of the ball
        // and behind it.
        kicker->setPosition(ls::Vec3(p.x, 0, p.z) - cameraRig->right() * 1.65f + ls::Vec3(0, 0.2f, 0) -
                            fwd * 2.4f);
        const ls::Vec3 e = kicker->eulerAngles();
        kicker->setEulerAngles(ls::Vec3(e.x, e.y + 30.0f, e.z));
    }
    // Drawing stays closed for these 4 seconds, while the camera moves into the penalty view.
    invoke("ReStart", 4.0);
    if (UIGameWindow* hud = gameWindow()) hud->CloseDir();
}

void Player::ReStart() {
    gameOver = true;
    if (ls::Node* trail = node()->find("Trail")) trail->setActive(true);
}

void Player::DrawStroke() {
    const ls::Screen& screen = host().screen();
    const int w = screen.width, h = screen.height;
    const ls::Vec2 pointer = input().pointerPosition();
    const ls::Vec3 m(pointer.x, pointer.y, 0);
    // The UI camera's frame: one unit per pixel, origin at the screen centre, the stroke 100 in front.
    const ls::Vec3 o(static_cast<float>(-(w / 2)), static_cast<float>(-(h / 2)), 100);
    if (!uiTrail) {
        ls::Node* templ = scene().findPath("UICamera/Trail");
        ls::Node* uiCamera = scene().find("UICamera");
        if (!templ || !uiCamera) return;
        // The template is moved under the finger before it is copied, so the copy's line starts there.
        templ->setLocalPosition(m + o);
        uiTrail = scene().instantiate(*templ, uiCamera);
        uiTrail->setActive(true);
        std::vector<ls::TrailRenderer*> lines;
        uiTrail->getAllInChildren(lines);
        for (ls::TrailRenderer* line : lines) line->emitNow();
        // Set only on the stroke's first frame; the curl and the sideways travel are both measured
        // from it.
        startMousePos = m;
    } else if (auto* line = uiTrail->get<ls::TrailRenderer>()) {
        line->time = 100.0f;  // the drawn line stays until the finger is lifted
    }
    uiTrail->setLocalPosition(m + o);
    // Measured against the start point's mirror image, so a stroke begun off the centre reads as
    // curled toward the centre's other side.
    const float c = m.x - (static_cast<float>(w) - startMousePos.x);
    // `right` and `left` keep the extremes of the curl. At a width of 1080, a stroke begun at 300
    // has its mirror at 780, so 300 reads -480 and 900 reads 120.
    if (c > right.x) right = ls::Vec3(c, m.y, 0);
    if (c < left.x) left = ls::Vec3(c, m.y, 0);
}

void Player::Shoot() {
    play(&AudioController::kick);
    const ls::Vec2 pointer = input().pointerPosition();
    // Read when Shoot runs, 0.9 seconds after TouchUp, and used both for the ray and for the end
    // of the stroke.
    endMousePos = ls::Vec3(pointer.x, pointer.y, 0);
    if (ieShoot) return;
    ls::Camera* camera = mainCamera(scene());
    auto* physics = service<ls::PhysicsWorld>();
    if (camera && physics) {
        for (const ls::PhysicsWorld::RayHit& hit :
             physics->raycastFromCamera(*camera, pointer, host().screen())) {
            // Hits on other objects are passed over, so something in front of the shot area does
            // not block the aim.
            if (!hit.node || !hit.node->compareTag("ShootCollider")) continue;
            endPos = hit.point;
            // Keeps the target at or above 0.5, the height the ball is set down at.
            if (endPos.y < 0.5f) endPos.y = 0.5f;
            ieShoot = startSequence(IEShoot());
            return;
        }
    }
    // A release over no part of the shot area takes no shot; the run still ends, as after a
    // shot that hit something.
    invoke("GameOver", 3.0);
}

ls::Sequence Player::IEShoot() {
    const ls::Vec3 startPos = node()->position();
    const float magnitude = glm::length(endPos - startPos);
    // A target equal to the start would otherwise divide by zero.
    const ls::Vec3 normalized = magnitude > 0 ? (endPos - startPos) / magnitude : ls::Vec3(0);
    // The stroke's larger sideways excursion; a curl the stroke's end already went beyond
    // counts only for what lies past the end.
    float lr = right.x < -left.x ? left.x : right.x;
    const float x = endMousePos.x - startMousePos.x;
    // A curl of 200 with the stroke ending 150 to the same side leaves 50; ending 250 to that side
    // leaves 0. An end on the other side changes nothing.
    if ((lr > 0 && x > 0) || (lr < 0 && x < 0)) lr = std::fabs(lr) <= std::fabs(x) ? 0.0f : lr - x;
    // In half screen widths, so the bend does not depend on the resolution: -480 at a width of
    // 1080 becomes about -0.89.
    lr = lr / static_cast<float>(host().screen().width / 2);
    ls::Node* cameraRig = rig();
    const ls::Vec3 side = cameraRig ? cameraRig->right() : ls::Vec3(1, 0, 0);
    const ls::Vec3 u(0, 2, 0);
    // The control points sit at one and two thirds of the way, both shifted alike. Halfway along,
    // the curve shows three quarters of the shift: 1.5 units up and, for a curl of 1, 3.75
    // sideways.
    pos1 = startPos + normalized * magnitude / 3.0f + side * lr * 5.0f + u;
    pos2 = endPos - normalized * magnitude / 3.0f + side * lr * 5.0f + u;
    float timeIndex = 0;
    if (cameraRig)
        if (ls::Node* area = cameraRig->find("ShootCollider")) area->setActive(false);
    // DiveFor needs a curl of at least 1 either way, so the -0.89 above still makes the keeper
    // play "Middle".
    if (my_Obstacle) my_Obstacle->Swoop(-lr, endPos.y);
    co_await ls::nextFrame();

    ls::Vec3 last = startPos;
    while (true) {
        const float dt = time().frameDeltaTime();
        // The curve's parameter is elapsed time in seconds, so a shot takes about one second
        // whatever its distance.
        timeIndex += dt;
        const ls::Vec3 here = GetBezierPoint3D(startPos, pos1, pos2, endPos, timeIndex);
        if (my_Rigibody) {
            my_Rigibody->teleport(here, node()->rotation());
            // The body moves with the curve between frames, so the physics meets what the ball
            // meets on its way instead of only where it is put.
            if (dt > 0) my_Rigibody->setVelocity((here - last) / dt);
        } else {
            node()->setPosition(here);
        }
        last = here;
        if (timeIndex >= 1) {
            const ls::Vec3 v = GetBezierPoint3D(startPos, pos1, pos2, endPos, 1.0f) -
                               GetBezierPoint3D(startPos, pos1, pos2, endPos, 0.98f);
            // The curve ends on the shot area, short of the goal, and this velocity carries the
            // ball on. Multiplying a slice of 0.02 by 50 gives units per second; the height keeps
            // its small raw difference, so the ball leaves almost level.
            if (my_Rigibody) my_Rigibody->setVelocity(ls::Vec3(v.x * 50.0f, v.y, v.z * 50.0f));
            // Cleared first, so a contact after the curve is not taken for one during the shot and
            // does not ask for a second ending.
            ieShoot = {};
            invoke("GameOver", 1.5);
            co_return;
        }
        co_await ls::nextFrame();
    }
}

ls::Vec3 Player::GetBezierPoint3D(const ls::Vec3& startPos, const ls::Vec3& pos1, const ls::Vec3& pos2,
                                  const ls::Vec3& endPos, float index) {
    // The cubic in power form: index 0 gives startPos, and at 1 the terms add up to endPos. The
    // index is not clamped, so the last frame of a shot may reach slightly past the end.
    const ls::Vec3 c = 3.0f * (pos1 - startPos);
    const ls::Vec3 b = 3.0f * (pos2 - pos1) - c;
    const ls::Vec3 a = endPos - startPos - c - b;
    const float t = index;
    return startPos + c * t + b * (t * t) + a * (t * t * t);
}

ls::Node* Player::CreateEffect(int index) {
    // The index is not checked here; callers must pass one that exists in the effects list.
    const ls::Node* templ =
        ResManager::effects(ls::Assets::of(host()).resources())[static_cast<size_t>(index)];
    if (!templ) return nullptr;
    return scene().instantiate(*templ, node()->position(), templ->localRotation());
}

void Player::Vibrate() {
    // Does not look at the player's vibration setting; callers test canShock first.
    if (auto* device = service<ls::Device>()) device->vibrate();
}

}  // namespace game
