/*
 * Forwards construction to captionedButton, which sets caption and geometry.
 */
#include "checkButton.h"

namespace orlun {

checkButton::checkButton(containerWindow* container, const std::string& text) : captionedButton(container, text) {}

} // namespace orlun
