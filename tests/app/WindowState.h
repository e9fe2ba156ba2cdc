#pragma once
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "dialogs/TFloatingPanel.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln::test {

// Qt's own parts of its composite widgets (the viewport of a scroll area,
// the line of a spin box) are named "qt_..." and placed by their owner.
inline bool OwnControl(const QWidget& widget)
{
    return !widget.objectName().startsWith(QLatin1String("qt_"));
}

inline std::string Text(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// Each control's state as a first start shows it, with a page open: what
// the window's code sets before the artist touches anything (values, ticks,
// choices, what is greyed or hidden, the read-outs, the pictures of the
// paint boxes), where the build account above tells only what never
// changes.
// Whether a layout places the widget (its place and size then follow the
// font), rather than its window's own code.
inline bool LaidOut(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(&widget) >= 0;
}

// Calls visit for each of the window's own controls right below widget;
// the pages of a tab widget and the inside of a scroll area count as the
// widget's own, through the containers Qt puts between.
template <class Visit> void ForEachOwnControl(const QWidget& widget, const Visit& visit)
{
    for (QObject* child : widget.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        if (OwnControl(*control))
            visit(*control);
        else if (qobject_cast<const QStackedWidget*>(control)
            || control->objectName() == QLatin1String("qt_scrollarea_viewport"))
            ForEachOwnControl(*control, visit);
    }
}

inline void DescribeStateOfChildren(
    const QWidget& widget, const QWidget& form, const std::string& indent, std::ostringstream& out);

inline uint64_t PictureHash(QWidget& box)
{
    const QImage picture = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Kept as <window>-<box>.png in $PW_SCREENSHOT_DIR when that is set.
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        picture.save(
            QString::fromLocal8Bit(folder) + "/" + box.window()->objectName() + "-" + box.objectName() + ".png");
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            hash = (hash ^ (row[x] & 0xffffffu)) * 1099511628211ull;
    }
    return hash;
}

// Each item's tick and grey as the menus show them.
inline void DescribeActionStates(const QWidget& owner, const std::string& indent, std::ostringstream& out)
{
    for (QAction* action : owner.actions()) {
        if (action->isSeparator())
            continue;
        out << indent << Text(action->text()) << (action->isEnabled() ? "" : " greyed");
        if (action->isCheckable())
            out << (action->isChecked() ? " ticked" : " unticked");
        out << "\n";
        if (QMenu* menu = action->menu())
            DescribeActionStates(*menu, indent + "  ", out);
    }
}

// A list whose entries follow the machine's fonts or the artist's files:
// the font boxes (a machine may have a handful of faces or hundreds) and
// the long lists.
inline bool FollowsTheMachine(const QComboBox& combo)
{
    return combo.count() > 16 || combo.objectName() == QLatin1String("ComboBoxFont");
}

// A font as the window's code asked for it, told by what it changes of the
// program's default font (which the machine picks): the face named (not
// what the machine's fonts make of it), the size and the weight.
inline std::string FontText(const QFont& font)
{
    const QFont base = QApplication::font();
    std::ostringstream out;
    if (font.family() != base.family())
        out << " " << Text(font.family());
    if (font.pixelSize() > 0 && font.pixelSize() != base.pixelSize())
        out << " " << font.pixelSize() << "px";
    else if (font.pixelSize() <= 0 && font.pointSizeF() != base.pointSizeF())
        out << " " << font.pointSizeF() << "pt";
    if (font.bold() != base.bold())
        out << (font.bold() ? " bold" : " regular");
    return out.str();
}

inline void DescribeState(
    const QWidget& widget, const QWidget& form, const std::string& indent, std::ostringstream& out)
{
    out << indent << widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        out << " " << widget.objectName().toStdString();
    if (widget.isWindow())
        out << (widget.isVisible() ? " shown" : " hidden");
    else if (!widget.isVisibleTo(&form))
        out << " hidden";
    if (widget.testAttribute(Qt::WA_Disabled))
        out << " greyed";
    // A font of the window's own, where it differs from the one the widget
    // would have from above.
    const QWidget* above = widget.isWindow() ? nullptr : widget.parentWidget();
    if (widget.font() != (above ? above->font() : QApplication::font(&widget)))
        out << " font" << FontText(widget.font());
    // Where a panel or a window of fixed size opens; the others are sized
    // by what they hold, which follows the font.
    if (widget.isWindow() && widget.isVisible()
        && (qobject_cast<const TFloatingPanel*>(&widget)
            || (!widget.layout() && widget.minimumSize() == widget.maximumSize()))) {
        out << " @" << widget.x() << "," << widget.y();
        if (widget.testAttribute(Qt::WA_Resized))
            out << " " << widget.width() << "x" << widget.height();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        out << " " << Text(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && button->isCheckable())
        out << (button->isChecked() ? " ticked" : " unticked");
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget); group && group->isCheckable())
        out << (group->isChecked() ? " ticked" : " unticked");
    if (const auto* spin = qobject_cast<const QSpinBox*>(&widget))
        out << " = " << spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(&widget))
        out << " = " << spin->value();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget);
        slider && !qobject_cast<const QScrollBar*>(&widget))
        out << " = " << slider->value();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget); combo && !FollowsTheMachine(*combo)) {
        out << " = " << combo->currentIndex();
        if (combo->isEditable())
            out << " " << Text(combo->currentText());
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        out << " " << Text(edit->text());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget))
        out << " page " << tabs->currentIndex();
    if (const auto* tabs = qobject_cast<const QTabBar*>(&widget))
        out << " tab " << tabs->currentIndex();
    if (const auto* list = qobject_cast<const QListWidget*>(&widget))
        out << " row " << list->currentRow() << " of " << list->count();
    // A paint box's picture, as the window's own code drew it (the boxes
    // a layout sizes follow the font and are left out, and so are the
    // lists' client areas, which write names in it). The colour range's
    // and the layer dialog's previews are made by the commands that open
    // them: shown without, they hold pixels nobody drew.
    const std::string place = widget.window()->objectName().toStdString() + "/" + widget.objectName().toStdString();
    if (qobject_cast<const CBitmapWindow*>(&widget) && !LaidOut(widget) && !widget.size().isEmpty()
        && widget.objectName() != QLatin1String("ClientArea") && place != "FormSelectRange/PaintBox"
        && place != "FormLayerProperty/PaintBoxPreview")
        out << " picture " << std::hex << PictureHash(const_cast<QWidget&>(widget)) << std::dec;
    out << "\n";
    if (qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget))
        return;
    DescribeStateOfChildren(widget, form, indent + "  ", out);
}

inline void DescribeStateOfChildren(
    const QWidget& widget, const QWidget& form, const std::string& indent, std::ostringstream& out)
{
    ForEachOwnControl(widget, [&](const QWidget& control) { DescribeState(control, form, indent, out); });
}

// Each timer of the window and its controls: its beat, and whether it runs
// (a timer the window needs but never starts changes nothing else here).
inline void DescribeTimers(const QWidget& window, std::ostringstream& out)
{
    for (const QTimer* timer : window.findChildren<QTimer*>()) {
        // The timers of the windows it owns go with those windows.
        const QObject* owner = timer->parent();
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        if (!owner || static_cast<const QWidget*>(owner)->window() != &window)
            continue;
        // Qt's own timers and the frames' settling, which runs for a few
        // seconds after a show, have no name.
        if (timer->objectName().isEmpty())
            continue;
        out << "timer " << timer->objectName().toStdString() << " every " << timer->interval() << " ms"
            << (timer->isSingleShot() ? " once" : "") << (timer->isActive() ? " running" : " stopped") << "\n";
    }
}

// What a window's timers update shows a moment after it opens or changes:
// each running timer of it ticks once here, so an account does not hang on
// whether the machine let them tick before.
inline void TickTimers(QWidget& window)
{
    for (QTimer* timer : window.findChildren<QTimer*>())
        if (timer->isActive())
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    QApplication::processEvents();
}

} // namespace kiln::test
