#pragma once
// The modeless form that lists the objects of the open knowledge base by object
// ID, from which objects are created and edited (in the object dialog) and
// deleted. It stores what the object dialog hands back.

#include <vector>

#include "overviewForm.h"
#include "shared_domain.h"

namespace orlun {

class factsOverviewForm : public overviewForm {
    Q_OBJECT
public:
    // Creates and shows the form; returns at once.
    static factsOverviewForm* display(taskWindow* parent);

    // Stores the object in place of the first one with its ID and refills the list.
    void addFrameRebuild(symbol objectID, const std::vector<slot>& slots);

    void onNewClick(QWidget* source) override;

private:
    explicit factsOverviewForm(taskWindow* parent);

    void generatedInitialize();
    std::vector<std::string> storedNames() const override;
    void editRecord(symbol objectID) override;
    bool deleteRecord(symbol objectID) override;
    void onDestroy() override;
};

} // namespace orlun
