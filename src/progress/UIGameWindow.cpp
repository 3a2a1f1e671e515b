/*
 * Keeps the HUD over the course: it finds the labels and bars that others write to, scales them to
 * the screen's width, and switches the banner and the distance marker. Each accessor resolves a
 * path below the window's node through a lookup of its own and gives null where the node or
 * component is absent, so callers must test the result. A delayed close goes through an operation
 * name, which ties CloseWindow to the names listed in describe.
 */
#include "progress/UIGameWindow.h"

#include "match/Player.h"
#include "platform/core/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/UIController.h"
#include "progress/WindowPattern.h"

namespace game {

namespace {

// The caller supplies the lookup and keeps one for each path, so two paths must not share one.
template <class C>
C* componentAt(const ls::Node& window, const char* path, ls::NodeLookup& lookup) {
    ls::Node* n = lookup.find(window, path);
    return n ? n->get<C>() : nullptr;
}

// The scene's main camera: the node named "Camera", else the first camera of the scene.
ls::Camera* mainCamera(ls::Scene& scene) {
    if (ls::Node* n = scene.find("Camera"))
        if (ls::Camera* c = n->get<ls::Camera>()) return c;
    for (auto& root : scene.roots())
        if (ls::Camera* c = root->getInChildren<ls::Camera>(true)) return c;
    return nullptr;
}

}  // namespace

void UIGameWindow::describe(ls::TypeBuilder<UIGameWindow>& b) {
    b.op("WindowStart", &UIGameWindow::WindowStart);
    b.op("Adaptation", &UIGameWindow::Adaptation);
    b.op("OpenWindow", &UIGameWindow::OpenWindow);
    b.op("CloseWindow", &UIGameWindow::CloseWindow);
    b.op("CloseTheWindow", &UIGameWindow::CloseTheWindow);
    b.op("OpenExcitation", &UIGameWindow::OpenExcitation);
    b.op("OpenDir", &UIGameWindow::OpenDir);
    b.op("CloseDir", &UIGameWindow::CloseDir);
}

ls::Text* UIGameWindow::txtDirM() const { return componentAt<ls::Text>(*node(), "ImgUp/Txt", dirM_); }
ls::Text* UIGameWindow::txtLv() const {
    return componentAt<ls::Text>(*node(), "ImgUp/ImgLVSlider/ImgLv/TxtLv", lv_);
}
ls::Image* UIGameWindow::imgSliderValue() const {
    return componentAt<ls::Image>(*node(), "ImgUp/ImgLVSlider/ImgSlider/ImgSliderValue", sliderValue_);
}
ls::Text* UIGameWindow::txtMaxDir() const {
    return componentAt<ls::Text>(*node(), "ImgUp/ImgLVSlider/ImgEx/TxtMaxDir", maxDir_);
}
ls::Slider* UIGameWindow::sldRecord() const {
    return componentAt<ls::Slider>(*node(), "ImgUp/ImgLVSlider/RecordSlider", record_);
}
ls::Text* UIGameWindow::txtRecord() const {
    return componentAt<ls::Text>(*node(), "ImgUp/ImgLVSlider/RecordSlider/HSA/Img/TxtVlaue", recordText_);
}

void UIGameWindow::WindowStart() { Adaptation(); }

// The forms multiply what the nodes hold now. On a screen 1080 wide the factor is 1080 / 720 =
// 1.5, and a second call in the same scene would make it 2.25.
void UIGameWindow::Adaptation() {
    const int w = host().screen().width;
    window::heightForm(imgUp(), w);
    window::heightForm(imgDir(), w);
    window::scaleForm(node()->find("ImgUp/Txt"), w);
    if (ls::Node* dir = imgDir()) window::scaleForm(dir->find("Txt"), w);
    window::widthForm(node()->find("ImgUp/ImgLVSlider/RecordSlider/HSA/Img"), w);
}

void UIGameWindow::OpenWindow() { node()->setActive(true); }

// The close is asked for by name, so this string must stay equal to the one given in describe.
void UIGameWindow::CloseWindow(float time) { invoke("CloseTheWindow", time); }

void UIGameWindow::CloseTheWindow() { node()->setActive(false); }

void UIGameWindow::OpenExcitation(const std::string& name) {
    ls::Node* banner = imgExcitation();
    if (!banner) return;
    // A name without a matching child is passed over here, and the banner still appears, only
    // without a rating.
    window::setActive(banner->find(name), true);
    banner->setActive(true);
}

void UIGameWindow::OpenDir() {
    ls::Node* dir = imgDir();
    if (!dir) return;
    dir->setActive(true);
    // The HUD's frame is the screen's pixel frame with its origin at the lower-left corner, so a
    // projected point is where the marker must stand.
    ls::Camera* camera = mainCamera(scene());
    // Without a camera or a player the marker stays where it last stood, but it is still shown and
    // its text is still written.
    if (camera && Player::instance) {
        const ls::Vec3 above = Player::instance->node()->position() + ls::Vec3(0, 0.5f, 0);
        dir->setLocalPosition(camera->worldToScreenPoint(above, host().screen()));
    }
    // The fraction is cut off, so 12.9 shows as 12; with no controller the distance reads as 0.
    window::setText(dir->find("Txt"),
                    window::feet(UIController::instance ? UIController::instance->dirM() : 0.0f));
}

void UIGameWindow::CloseDir() { window::setActive(imgDir(), false); }

}  // namespace game
