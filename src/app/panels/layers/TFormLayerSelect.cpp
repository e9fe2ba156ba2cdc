/*
 * Lays out a small fixed-size dialog and paints its picture area by hand. The constructor sizes
 * the view once to the side of the box; each paint then refills the view with the checkerboard and
 * copies it into the dialog where the box stands. Anything else drawn into the view is therefore
 * overwritten at the next paint.
 */
#include "app/panels/layers/TFormLayerSelect.h"

#include "app/shell/NamedWidget.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kiln {

namespace {

// The widget's place, the view's size and the position it is drawn at all come from these three
// values, so a change here moves them together.
constexpr int kBoxX = 32;
constexpr int kBoxY = 8;
constexpr int kBoxSide = 200;

} // namespace

TFormLayerSelect::TFormLayerSelect(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLayerSelect"));
    setWindowTitle(QString::fromUtf8("选择可见图层"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setFixedSize(264, 272);
    PaintBox = Named(new QWidget(this), "PaintBox");
    PaintBox->setGeometry(kBoxX, kBoxY, kBoxSide, kBoxSide);
    PaintBox->setEnabled(false);
    // The dialog paints the picture itself: the box only marks its place.
    PaintBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelName = Named(new QLabel(QStringLiteral("LabelName"), this), "LabelName");
    LabelName->move(36, 216);
    BitBtn1 = Named(new QPushButton(QString::fromUtf8("确定"), this), "BitBtn1");
    BitBtn1->setGeometry(44, 240, 89, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(QString::fromUtf8("取消"), this), "BitBtn2");
    BitBtn2->setGeometry(136, 240, 85, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    view.Resize(kBoxSide, kBoxSide);
}

void TFormLayerSelect::PaintBackground()
{
    view.FillCheckerOffset(0xFFFFFFFFu, 0xFFE8E8E8u, 8, 0, 0);
}

void TFormLayerSelect::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The view has to be filled before it is drawn below.
    PaintBackground();
    QPainter painter(this);
    view.DrawToDC(painter, kBoxX, kBoxY);
}

void TFormLayerSelect::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PaintBackground();
    update();
}

} // namespace kiln
