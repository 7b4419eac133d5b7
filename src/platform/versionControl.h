#pragma once
// Static text filled from the running program's version block: every tag, a
// "{" with letters and blanks and a "}", becomes the value it names; a tag
// without a value stays as written.

#include <optional>
#include <string>

#include <QLabel>

#include "control.h"
#include "fileVersion.h"

namespace orlun {

class containerWindow;

class versionControl : public QLabel, public control {
    Q_OBJECT
public:
    explicit versionControl(containerWindow* container, const std::string& textTemplate = {});

    // Fills the template from the running program's block, once.
    void setText(const std::string& textTemplate);
    std::string getText() const;

    // Tags: {FileDescription}, {LegalCopyright}, {CompanyName}, {FileVersionA}
    // to {FileVersionC} (the parts of FileVersion split at "."), {FileVersionD}
    // (the fourth part, only when there are exactly four).
    static std::string fill(const std::string& textTemplate, const std::optional<fileVersion::versionInfo>& block);

protected:
    QSize defaultPixelSize() const override; // 48 x 10 units
};

} // namespace orlun
