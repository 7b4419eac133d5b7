#pragma once
// A real-number field. Empty or blank it reads as 0.0; other text that is not a
// real number is refused when the OK button validates. A real is shown in the
// shortest text that reads back to the same double, so an unchanged value
// survives OK bit for bit.

#include <optional>
#include <string>
#include <string_view>

#include "editControl.h"

namespace orlun {

class realControl : public editControl {
    Q_OBJECT
public:
    explicit realControl(containerWindow* container);

    void setReal(double value);
    // Raises when the text is not a real number (the OK button never lets that through).
    double getReal() const;

    std::optional<std::string> validate() const override;

    // Reads text as a real: blanks around it are ignored, nothing else is.
    // Accepts exponents, "nan", "inf" and "-inf"; refuses "1,5" and numbers out
    // of the double's range. Empty or blank text is 0.0.
    static std::optional<double> parse(std::string_view text);
};

} // namespace orlun
