#pragma once
#include <QWidget>

namespace kiln {

class TMainForm;

// The start-up finishing form: made after every other window and never
// shown, so that its creation handler can finish what needs them all.
class TFormLast : public QWidget {
    Q_OBJECT
public:
    explicit TFormLast(QWidget* parent = nullptr);

    // Puts the main window back on a monitor when the user agrees, brings the
    // brush, tool and palette panels into their first state and starts the
    // timers.
    void FormCreate(TMainForm& main);
};

} // namespace kiln
