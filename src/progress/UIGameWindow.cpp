#include "progress/UIGameWindow.h"

#include "match/Player.h"
#include "platform/render/Camera.h"

namespace game {

void UIGameWindow::OpenExcitation(const std::string& name) {
    ls::Node* banner = imgExcitation();
    if (!banner) return;
    if (ls::Node* image = banner->find(name)) image->setActive(true);
    banner->setActive(true);
}

void UIGameWindow::OpenDir() {
    ls::Node* dir = imgDir();
    if (!dir) return;
    dir->setActive(true);
    ls::Node* cameraNode = scene().find("Camera");
    ls::Camera* camera = cameraNode ? cameraNode->get<ls::Camera>() : nullptr;
    if (!camera || !Player::instance) return;
    const ls::Vec3 ball = Player::instance->node()->position() + ls::Vec3(0, 0.5f, 0);
    dir->setLocalPosition(camera->worldToScreenPoint(ball, host().screen()));
}

void UIGameWindow::CloseDir() {
    if (ls::Node* dir = imgDir()) dir->setActive(false);
}

}  // namespace game
