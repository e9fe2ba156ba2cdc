#include "platform_qt/QtMessageBox.h"

#include "platform_qt/MemoryReserve.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace kiln {

namespace {
QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case kIconInformation:
        return QMessageBox::Information;
    case kIconWarning:
        return QMessageBox::Warning;
    case kIconQuestion:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case kButtonsOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kButtonsYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case kButtonsYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kButtonsRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// A box without an owner still shows over the program, centred on it: over
// the dialog that is open, else over the main window, else over the active
// window.
QWidget* DefaultOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    return QApplication::activeWindow();
}

// Puts a box that has no window to stand over at the middle of the screen
// as it shows, before the window system maps it: Qt would place it by a
// guess at the size of frames not known yet.
class CentreOnScreen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && box && box->screen()) {
            QRect place(QPoint(), box->size());
            place.moveCenter(box->screen()->availableGeometry().center());
            box->move(place.topLeft());
        }
        return false;
    }
};

MessageResult FromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return kResultOk;
    case QMessageBox::Cancel:
        return kResultCancel;
    case QMessageBox::Yes:
        return kResultYes;
    case QMessageBox::No:
        return kResultNo;
    case QMessageBox::Retry:
        return kResultRetry;
    default:
        return kResultNone;
    }
}
} // namespace

MessageResult QtMessageBox::Show(
    void* owner, const std::string& caption, const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return kResultNone;
    // The box is made from the room kept for the program's own windows,
    // when a page filled the rest.
    GiveBackMemoryReserve();
    // An owner not on the screen yet (the main window while it starts) has
    // no place to centre on: the box takes the program's, or the screen's.
    auto* given = static_cast<QWidget*>(owner);
    if (given && !given->window()->isVisible())
        given = nullptr;
    QMessageBox box(given ? given : DefaultOwner());
    CentreOnScreen centre;
    if (!box.parentWidget())
        box.installEventFilter(&centre);
    // A box the user must answer stands above every window of the program,
    // the progress window (which stays on top) among them, so that none
    // hides its buttons.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(QString::fromStdString(caption));
    // Texts carry file names, which must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(ToQtIcon(icon));
    box.setStandardButtons(ToQtButtons(buttons));
    return FromQtButton(box.exec());
}

} // namespace kiln
