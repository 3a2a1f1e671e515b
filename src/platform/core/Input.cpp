/*
 * Scales pointer movement summed since beginFrame into axis units: 25 pixels read 2.5.
 */
#include "platform/core/Input.h"

namespace ls {

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return deltaX_ / kMouseXPixelsPerUnit;
    return 0;
}

}  // namespace ls
