#pragma once
// The dialog of Tools > Tagging: three options, then on OK one tagging pass of
// the task window's engine and the list of every match held.

#include <memory>

#include "editingDialog.h"
#include "unset.h"

namespace orlun {

class checkButton;
class engine;
class groupBox;
class taskWindow;

class tagging : public editingDialog {
    Q_OBJECT
public:
    // Shows a new dialog modally over parent; returns once it has closed.
    static tagging* display(taskWindow* parent);

private:
    explicit tagging(taskWindow* parent);
    void generatedInitialize();
    button::actionResponse onOkClick(button& source) override;

    taskWindow* parentTaskWindow = nullptr;
    unset<std::shared_ptr<engine>> theEngine;
    groupBox* groupBox_ctl = nullptr;
    checkButton* checkBoxStoreTags_ctl = nullptr;
    checkButton* checkBoxClearMatches_ctl = nullptr;
    checkButton* checkBoxClearFacts_ctl = nullptr;
};

} // namespace orlun
