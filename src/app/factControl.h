#pragma once
// The control that edits one fact: a captioned group with a name field and a
// value field. The fields hold the only state; getFact reads them as they stand.

#include <string>

#include "shared_domain.h"
#include "userControlSupport.h"

namespace orlun {

class editControl;
class groupBox;
class textControl;

class factControl : public userControlSupport {
    Q_OBJECT
public:
    factControl();
    explicit factControl(containerWindow* parent);

    fact getFact() const;
    void setFact(const fact& f);
    void setGroupBoxTitle(const std::string& title);

    groupBox* groupBox_ctl = nullptr;
    textControl* staticText_ctl = nullptr;
    editControl* editName_ctl = nullptr;
    textControl* staticText1_ctl = nullptr;
    editControl* editValue_ctl = nullptr;

private:
    void generatedInitialize();
};

} // namespace orlun
