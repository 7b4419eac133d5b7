#pragma once
// What a window that embeds a baseOverviewListBox supports: the control hands
// each click on its New, Edit and Delete buttons on to it.

class QWidget;

namespace orlun {

class baseOverviewListBoxController {
public:
    virtual ~baseOverviewListBoxController() = default;

    // source is the clicked button.
    virtual void onNewClick(QWidget* source) = 0;
    virtual void onEditClick(QWidget* source) = 0;
    virtual void onDeleteClick(QWidget* source) = 0;

protected:
    baseOverviewListBoxController() = default;
    baseOverviewListBoxController(const baseOverviewListBoxController&) = default;
    baseOverviewListBoxController& operator=(const baseOverviewListBoxController&) = default;
};

} // namespace orlun
