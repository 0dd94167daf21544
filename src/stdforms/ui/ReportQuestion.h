#pragma once

#include "stdforms/DialogRules.h"
#include "stdforms/ui/FormML.h"

// "FRSor": what to do with a report: show it on screen, print it, open its design, or cancel.
// exec() answers a ReportAction; closing the dialog any other way cancels.
class TFRSor : public TFormML
{
    Q_OBJECT
public:
    explicit TFRSor(QWidget *parent = nullptr);

    void reject() override;
};

ReportAction AskReportAction();
