#pragma once

class QDialog;
class QWidget;

namespace kiln {

// The dialogs keep the pixel places and sizes their forms were drawn with,
// sized for a smaller font than this desktop's. Before a dialog shows, each
// label, check box, radio button and push button whose caption the font
// draws wider or taller than its control grows to fit (a label not sized
// yet takes its own size first); the controls to its right in the same row
// move along by as much, and every box around it, the dialog included,
// grows to hold what it holds. A control that fits is left where it is,
// and controls under a layout are left to the layout.
void FitCaptions(QWidget* root);
// FitCaptions each time the dialog is shown, so captions set while it was
// hidden fit too.
void FitCaptionsOnShow(QDialog* dialog);

} // namespace kiln
