// The settings page: how many selected components need settings, then a pass that asks each
// editable setting in the way its type needs, component by component, with a redo of the last
// component after each one.
#pragma once

#include <memory>

#include "common/checked_pointer.h"
#include "components/ParamManager.h"
#include "textui/Dialog.h"
#include "textui/TextDialog.h"

class Param;
class QzComponent;

class DlgOptions : public Dialog {
public:
    explicit DlgOptions(ParamManager* params) : params(params) {}

    checked_pointer<ParamManager> params;
};

class TextDlgOptions : public DlgOptions, public TextDialog {
public:
    // Asks the settings of one pass.
    class Asker : public ParamManager::Visitor, public TextDialog {
    public:
        explicit Asker(bool undefinedOnly) : undefinedOnly(undefinedOnly) {}

        void visit(std::shared_ptr<Param> param) override;
        void end() override;
        void askParam(const std::shared_ptr<Param>& param);
        void componentDone();

        QzComponent* component = nullptr;
        int number = 0;
        std::shared_ptr<Param> first;
        bool redo = false;
        // Settings that have a value are passed over, except those of a component being redone.
        bool undefinedOnly;
        QzComponent* redone = nullptr;
    };

    TextDlgOptions(ParamManager* params, Repository*) : DlgOptions(params) {}

    int run() override;
    void show();
    int askParams(bool undefinedOnly);

    int mode = 0;
};
