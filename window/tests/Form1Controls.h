// SPDX-License-Identifier: GPL-3.0-or-later
//
// The controls of a Form1, found by their object names as any tool outside the window finds
// them; the window keeps its own pointers to itself.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtGlobal>

#include "Form1.h"
#include "PasteBox.h"
#include "browser/RecordSelector.h"
#include "chart/TelemetryChartView.h"

// Resolves every pointer once, during construction, through Find, so tests can use the members
// without null checks. The pointers are fixed from then on and owned by the form, so this object
// must be discarded before the form is destroyed.
class Form1Controls {
    // Must stay declared above the pointers: members initialise in declaration order, and their
    // initialisers call Find, which reads this reference.
    const Form1& form_;

  public:
    explicit Form1Controls(const Form1& form) : form_(form) {}

    PasteBox* const Text8 = Find<PasteBox>("Text8");
    QPushButton* const Command1 = Find<QPushButton>("Command1");
    QGroupBox* const Frame1 = Find<QGroupBox>("Frame1");
    TelemetryChartView* const MSChart1 = Find<TelemetryChartView>("MSChart1");
    QRadioButton* const Option1 = Find<QRadioButton>("Option1");
    QRadioButton* const Option2 = Find<QRadioButton>("Option2");
    QRadioButton* const Option3 = Find<QRadioButton>("Option3");
    QButtonGroup* const OptionGroup = Find<QButtonGroup>("OptionGroup");
    QLineEdit* const Text1 = Find<QLineEdit>("Text1");
    QLineEdit* const Text2 = Find<QLineEdit>("Text2");
    QLineEdit* const Text3 = Find<QLineEdit>("Text3");
    QLineEdit* const Text4 = Find<QLineEdit>("Text4");
    RecordSelector* const HScroll1 = Find<RecordSelector>("HScroll1");
    QMenu* const MnuFile = Find<QMenu>("MnuFile");
    QAction* const MenuFileOpen = Find<QAction>("MenuFileOpen");
    QAction* const MenuFileExit = Find<QAction>("MenuFileExit");
    QAction* const MnuInfo = Find<QAction>("MnuInfo");

  private:
    // Control cannot be deduced from the arguments, so each call names it.
    template <typename Control>
    Control* Find(const char* name) const {
        // Searches all descendants, not just direct children, and accepts subclasses: a ReadoutBox
        // is found as a QLineEdit.
        auto* const control = form_.findChild<Control*>(QString::fromLatin1(name));
        // A wrong type gives null just as a missing name does; qFatal then ends the whole test
        // run.
        if (!control)
            qFatal("Form1 has no control %s of the expected kind", name);
        return control;
    }
};
