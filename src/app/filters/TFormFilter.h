#pragma once
#include <QDialog>
#include <cstdint>

#include "commands/ApplyFilter.h"
#include "filters/FilterSettle.h"

class QCheckBox;
class QPushButton;
class QTimer;

namespace kiln {

class TMDIChild;
class TMainForm;

// The frame every filter dialog is built on: a modal dialog made once at
// start-up, opened from the Filter menu by Execute, previewing on the
// document view while open and applying to the active layer on OK.
//
// A dialog derived from it:
//   - passes the main window, its instance name ("FormFilterGauss"), caption
//     and client size to this constructor, places its own controls, then
//     calls AddButtons for BitBtnOk and BitBtnCancel; a dialog that previews
//     on the view also calls AddPreviewBox for CheckBoxPreview and gets the
//     100 ms settle timer TimerUpdate with it;
//   - overrides Run(scale): its filter as a TFilterRun (undo caption and a
//     kernel for each depth it takes, working in place), read from its
//     controls with every length multiplied by scale. OK applies Run(1)
//     through ApplyFilter (one undo step per depth, mask and area from the
//     selection, progress without a stop button); UpdatePreview runs
//     Run(previewScale) on the view's preview image of the layer's depth;
//   - with the settle timer: overrides PreviewValues (the value of each
//     control a preview depends on), calls ParameterChanged from every change of a
//     parameter control, and overrides TickLabel to refresh a value label.
//     A tick previews once the values have rested over 500 ms and differ
//     from the last preview's; PreviewShown records a preview drawn outside
//     the timer (on showing);
//   - overrides Prepare for what it does before showing (a paint-box
//     position, a thumbnail, a seed), and FormShow for what it does each
//     time it shows (many preview at once with UpdatePreview);
//   - may override Apply outright (a filter that draws rather than filters);
//   - a paint-box preview draws into a CFilterPaintBox (checkerboard, the
//     filtered pixels composited, the frame);
//   - is made by its row of the form table (MakeOn<TFormFilterX>) and run
//     by its row of kFilterDialogs in TMainForm_Menu.cpp.
// Kernels follow filters/FilterKernel.h. Tests
// (tests/app/FilterDialogFixture.h) step the clock and call TimerUpdateTimer
// themselves.
class TFormFilter : public QDialog {
    Q_OBJECT
public:
    TFormFilter(TMainForm& main, const char* instanceName, const QString& caption, int clientWidth, int clientHeight);
    ~TFormFilter() override;

    // The menu's entry: nothing without an active document window;
    // otherwise the preview bracket around the modal dialog, Apply and its
    // change said on OK, the window redrawn either way.
    void Execute();
    // The filter on the active layer of the active document window; what
    // it changed (the layer's pixels by its index), nothing when it did not
    // run.
    virtual TChange Apply();
    // The view's preview refilled from the layer and filtered, then shown.
    virtual void UpdatePreview();
    // The settle timer's tick.
    void TimerUpdateTimer();

    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    // Null in a dialog without a view preview.
    QCheckBox* CheckBoxPreview = nullptr;
    QTimer* TimerUpdate = nullptr;

protected:
    virtual TFilterRun Run(double scale) const = 0;
    // Whether UpdatePreview shows the wait cursor itself; a dialog whose
    // previews only the settle timer starts (under its own) leaves it off.
    bool previewWaitCursor = true;
    virtual void Prepare(TMDIChild& window);
    virtual void FormShow();
    virtual CFilterSettle::Values PreviewValues() const;
    virtual void TickLabel();

    void AddButtons(int x, int y);
    void AddPreviewBox(int x, int y);
    void ParameterChanged();
    void PreviewShown(const CFilterSettle::Values& values);

    TMainForm& main;

    void showEvent(QShowEvent* event) override;

private:
    CFilterSettle m_settle;
};

} // namespace kiln
