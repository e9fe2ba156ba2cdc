/*
 * Lets the user shift one page's number and writes the shift straight into the page. An event
 * filter on the two spin boxes and their text parts calls Apply, which copies both values into the
 * target and then asks for a redraw. The target and refreshPage come from the caller, and either
 * may be unset.
 */
#include "app/works/TFormNombreAdjust.h"

#include "dialogs/DialogControls.h"
#include "works/CMangaPage.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kiln {

namespace {
constexpr int kMaxOffsetMm = 1000;
} // namespace

QSpinBox* PlaceMillimetreSpin(QWidget* parent, const char* name, int x, int y, QLineEdit*& edit, const char* editName)
{
    auto* spin = Place<QSpinBox>(parent, name, x, y, 57, 21);
    spin->setRange(-kMaxOffsetMm, kMaxOffsetMm);
    spin->setValue(0);
    // QSpinBox creates its line edit as its own child, so it can be found here; the spin box owns
    // it and edit is valid only as long as the box lives.
    edit = spin->findChild<QLineEdit*>();
    edit->setObjectName(QString::fromLatin1(editName));
    return spin;
}

TFormNombreAdjust::TFormNombreAdjust(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNombreAdjust"));
    setWindowTitle(QString::fromUtf8("调整页码位置 (修正页面)"));
    setFixedSize(241, 94);
    UpDownInside = PlaceMillimetreSpin(this, "UpDownInside", 8, 8, EditInsideMm, "EditInsideMm");
    LabelInside = PlaceCaption(this, "mm 偏移到页面内侧", 72, 12);
    LabelInside->setObjectName(QStringLiteral("LabelInside"));
    UpDownUpper = PlaceMillimetreSpin(this, "UpDownUpper", 8, 34, EditUpperMm, "EditUpperMm");
    LabelUpper = PlaceCaption(this, "mm 偏移到页面上侧", 72, 38);
    LabelUpper->setObjectName(QStringLiteral("LabelUpper"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 64, 62, 80, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 152, 62, 80, 25);
    // Typed digits and the spin arrows write at once; the command's own
    // setting up does not.
    for (QObject* watched : { static_cast<QObject*>(EditInsideMm), static_cast<QObject*>(EditUpperMm),
             static_cast<QObject*>(UpDownInside), static_cast<QObject*>(UpDownUpper) })
        watched->installEventFilter(this);
}

// Reacts to input events instead of valueChanged, so a setValue from code does not write into the
// page. A spin arrow steps on the press, so the value is already new at the release. The event is
// then passed on as usual.
bool TFormNombreAdjust::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyRelease && (watched == EditInsideMm || watched == EditUpperMm))
        || (type == QEvent::MouseButtonRelease && (watched == UpDownInside || watched == UpDownUpper)))
        Apply();
    return QDialog::eventFilter(watched, event);
}

void TFormNombreAdjust::Apply()
{
    // Without a target nothing is written, but the redraw below still runs.
    if (m_target) {
        m_target->nombreAdjustX = UpDownInside->value();
        m_target->nombreAdjustY = UpDownUpper->value();
    }
    // Calling an empty std::function throws, hence the test. The redraw comes after the write so
    // that it can show the new offsets.
    if (refreshPage)
        refreshPage();
}

} // namespace kiln
