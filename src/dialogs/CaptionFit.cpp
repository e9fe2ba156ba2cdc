#include "dialogs/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace kiln {

namespace {

// The room a box leaves beyond what it holds once it has to grow.
constexpr int kBoxMargin = 4;

// A caption's lines at the control's font, mnemonic marks taken out.
QSize TextSize(const QWidget& control, QString text, bool mnemonics)
{
    if (mnemonics) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    const QFontMetrics metrics(control.font());
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * static_cast<int>(lines.size()));
}

// The size a caption control needs for its caption; its own size for any
// other control, or one whose caption this does not measure.
QSize Needed(QWidget& control)
{
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return control.size();
        // What the label would take at its first showing, had it no size.
        if (!label->testAttribute(Qt::WA_Resized))
            label->adjustSize();
        const int inset = label->margin() + std::max(label->indent(), 0);
        const QSize text = TextSize(*label, label->text(), label->buddy() != nullptr);
        const QMargins frame = label->contentsMargins();
        return QSize(text.width() + 2 * inset + frame.left() + frame.right(),
            text.height() + 2 * label->margin() + frame.top() + frame.bottom());
    }
    auto* button = qobject_cast<QAbstractButton*>(&control);
    if (!button || button->text().isEmpty())
        return control.size();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return control.size();
    QRect room = button->style()->subElementRect(contents, &option, button);
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room.setLeft(room.left() + button->iconSize().width() + 4);
    const QSize text = TextSize(*button, button->text(), true);
    return QSize(control.width() + std::max(0, text.width() - room.width()),
        control.height() + std::max(0, text.height() - room.height()));
}

bool Overlaps(int top, int bottom, const QRect& r)
{
    return r.top() <= bottom && r.bottom() >= top;
}

// Moves the controls of the box that start at or right of `from` and share
// rows top..bottom by dx, so a control that grew keeps them clear.
void ShiftRow(QWidget& box, const QWidget& grown, int from, int top, int bottom, int dx)
{
    for (QObject* object : box.children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == &grown || sibling->isWindow())
            continue;
        const QRect r = sibling->geometry();
        if (r.left() >= from && Overlaps(top, bottom, r))
            sibling->move(r.x() + dx, r.y());
    }
}

// The size the box is laid out at: a page of a stack takes the stack's
// room when it shows, whatever it holds while hidden.
QSize RoomOf(const QWidget& box)
{
    const QWidget* parent = box.parentWidget();
    if (parent && !box.isWindow() && qobject_cast<const QStackedWidget*>(parent))
        return parent->contentsRect().size();
    return box.size();
}

QSize FitBox(QWidget& box);

// A box the dialog groups controls in; the insides of other controls
// (spin boxes, lists, scroll areas) are theirs to arrange.
bool IsBox(const QWidget& widget)
{
    const QMetaObject* kind = widget.metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject
        || qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const QTabWidget*>(&widget)
        || qobject_cast<const QStackedWidget*>(&widget);
}

// Hidden on purpose, not merely not shown yet (a page of a stack that is
// not the current one shows later, and counts).
bool KeptHidden(const QWidget& widget)
{
    return widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide)
        && !qobject_cast<const QStackedWidget*>(widget.parentWidget());
}

// Grows a control the box places by hand, moving its row along.
void Grow(QWidget& box, QWidget& control, QSize extra)
{
    if (extra.width() <= 0 && extra.height() <= 0)
        return;
    const QRect r = control.geometry();
    control.resize(r.width() + std::max(0, extra.width()), r.height() + std::max(0, extra.height()));
    if (extra.width() > 0)
        ShiftRow(box, control, r.right() + 1, r.top(), r.bottom(), extra.width());
}

// Fits the captions inside box; returns how much wider and taller the box
// itself must be to hold what it holds.
QSize FitBox(QWidget& box)
{
    std::vector<QWidget*> children;
    for (QObject* object : box.children())
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow() && !KeptHidden(*child))
            children.push_back(child);
    if (box.layout() || qobject_cast<QStackedWidget*>(&box)) {
        // The layout sizes the children: what they need, the box needs,
        // and no less than the layout's least.
        QSize most = box.layout() ? box.layout()->totalMinimumSize() - RoomOf(box) : QSize();
        for (QWidget* child : children)
            if (IsBox(*child))
                most = most.expandedTo(FitBox(*child));
        return most;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(&box)) {
        // The tab box places its pages itself: it grows for them.
        QSize most;
        for (int i = 0; i < tabs->count(); ++i)
            most = most.expandedTo(FitBox(*tabs->widget(i)));
        return most;
    }
    std::sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* child : children) {
        QSize extra = IsBox(*child) ? FitBox(*child) : QSize();
        const QSize needed = Needed(*child);
        extra = extra.expandedTo(needed - child->size());
        Grow(box, *child, extra);
    }
    int right = 0, bottom = 0;
    for (QWidget* child : children) {
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    const QSize room = RoomOf(box);
    const int dw = right > room.width() ? right + kBoxMargin - room.width() : 0;
    const int dh = bottom > room.height() ? bottom + kBoxMargin - room.height() : 0;
    return QSize(dw, dh);
}

// Runs the fit when the dialog is about to show.
class CaptionFitter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && dialog) {
            FitCaptions(dialog);
            // Once more after the dialog's own show handler, which may
            // show a part or set a caption.
            QMetaObject::invokeMethod(
                this, [dialog] { FitCaptions(dialog); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitCaptions(QWidget* root)
{
    if (!root)
        return;
    const QSize extra = FitBox(*root);
    if (extra.width() <= 0 && extra.height() <= 0)
        return;
    const QSize size = root->size() + extra.expandedTo(QSize(0, 0));
    if (root->minimumSize() == root->maximumSize())
        root->setFixedSize(size);
    else
        root->resize(size.expandedTo(root->minimumSize()));
}

void FitCaptionsOnShow(QDialog* dialog)
{
    if (dialog)
        dialog->installEventFilter(new CaptionFitter(dialog));
}

} // namespace kiln
