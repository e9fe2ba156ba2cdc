/*
 * Builds a fixed-size dialog of two captions and two buttons, connecting no signals; the dialog,
 * as Qt parent, deletes them all.
 */
#include "app/filters/TFormFilterContrast.h"

#include <QLabel>
#include <QPushButton>

namespace kiln {

// CustomizeWindowHint drops the default title bar buttons, and WindowTitleHint brings back the bar
// with its caption.
TFormFilterContrast::TFormFilterContrast(QWidget& parent)
    : QDialog(&parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormFilterContrast"));
    setWindowTitle(QStringLiteral("亮度/对比度"));
    setFixedSize(260, 110);
    Label1 = new QLabel(QStringLiteral("亮度"), this);
    Label1->setGeometry(8, 12, 48, 13);
    Label2 = new QLabel(QStringLiteral("对比度"), this);
    Label2->setGeometry(8, 44, 48, 13);
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setGeometry(96, 78, 75, 25);
    BitBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtnCancel->setGeometry(177, 78, 75, 25);
}

} // namespace kiln
