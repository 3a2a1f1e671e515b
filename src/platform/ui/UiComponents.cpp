/*
 * Adds the UI component types to whichever registry the caller passes, keeping no state of its
 * own. The list is written by hand, so a further type needs both its header above and a line
 * below.
 */
#include "platform/ui/UiComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchSurface.h"

namespace ls {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Canvas>();
    registry.add<RectTransform>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Slider>();
    registry.add<Button>();
    registry.add<GridLayout>();
    registry.add<Mask>();
    registry.add<TouchSurface>();
}

}  // namespace ls
