/*
 * Hands the container and caption to the captionedButton base, nothing more.
 */
#include "radioButton.h"

namespace orlun {

radioButton::radioButton(containerWindow* container, const std::string& text) : captionedButton(container, text) {}

} // namespace orlun
