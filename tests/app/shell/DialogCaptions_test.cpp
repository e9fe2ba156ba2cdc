// Every dialog of a real start, shown at the default font: each caption of
// a label, check box, radio button and push button is drawn whole, inside
// its control and inside every box around it.
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormBrushDesign.h"

#include "app/MenuRoad.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The caption as drawn: mnemonic marks taken out.
QString Shown(QString text, bool mnemonics)
{
    if (!mnemonics)
        return text;
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The space the caption's lines need at the control's font.
QSize TextSize(const QWidget& control, const QString& text)
{
    const QFontMetrics metrics(control.font());
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * int(lines.size()));
}

// Where the control draws its caption, in its own coordinates; an empty
// rectangle for a control this check does not read.
QRect CaptionRect(const QWidget& control, QSize& needed)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()) || label->wordWrap())
            return {};
        needed = TextSize(*label, Shown(label->text(), label->buddy() != nullptr));
        const int inset = label->margin() + std::max(label->indent(), 0);
        return label->contentsRect().adjusted(inset, label->margin(), -inset, -label->margin());
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (!button || button->text().isEmpty())
        return {};
    needed = TextSize(*button, Shown(button->text(), true));
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (qobject_cast<const QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    if (qobject_cast<const QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    if (qobject_cast<const QPushButton*>(button)) {
        QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            contents.setLeft(contents.left() + button->iconSize().width() + 4);
        return contents;
    }
    return {};
}

// What is wrong with one control's caption; empty when it shows whole.
std::string Clipped(const QWidget& dialog, const QWidget& control)
{
    QSize needed;
    const QRect caption = CaptionRect(control, needed);
    if (caption.isNull())
        return {};
    std::string fault;
    if (caption.width() < needed.width() || caption.height() < needed.height())
        fault = " needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has "
            + std::to_string(caption.width()) + "x" + std::to_string(caption.height());
    // The part of the caption the text takes, as the control aligns it
    // left, cut by every box around the control.
    const QRect text(caption.topLeft(), needed.boundedTo(caption.size()).expandedTo(QSize(1, 1)));
    for (const QWidget* box = control.parentWidget(); box; box = box->parentWidget()) {
        const QRect inBox(control.mapTo(box, text.topLeft()), text.size());
        if (!box->rect().contains(inBox))
            fault += " cut by " + box->objectName().toStdString();
        if (box == &dialog)
            break;
    }
    if (fault.empty())
        return {};
    const QString shown = qobject_cast<const QLabel*>(&control)
        ? qobject_cast<const QLabel*>(&control)->text()
        : qobject_cast<const QAbstractButton*>(&control)->text();
    return dialog.objectName().toStdString() + "/" + control.objectName().toStdString() + " \"" + shown.toStdString()
        + "\"" + fault;
}

class DialogCaptionsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
    }
};

TEST_F(DialogCaptionsTest, EveryDialogShowsItsCaptionsWhole)
{
    std::vector<QDialog*> dialogs;
    for (QWidget* form : main->forms)
        if (auto* dialog = qobject_cast<QDialog*>(form))
            dialogs.push_back(dialog);
    if (auto* brushes = qobject_cast<TFormBrush*>(main->FindForm("FormBrush")))
        dialogs.push_back(dynamic_cast<TFormBrushDesign*>(brushes->designer));
    ASSERT_GT(dialogs.size(), 40u);
    std::set<std::string> faults;
    const auto check = [&faults](const QDialog& dialog) {
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&dialog)
                || !(qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)))
                continue;
            const std::string fault = Clipped(dialog, *control);
            if (!fault.empty())
                faults.insert(fault);
        }
    };
    // At the default font, then at a larger one, as a desktop with a
    // bigger font shows them.
    const QFont standard = QApplication::font();
    QFont larger = standard;
    larger.setPointSizeF(standard.pointSizeF() * 1.5);
    for (const QFont& font : { standard, larger }) {
        QApplication::setFont(font);
        for (QDialog* dialog : dialogs) {
            ASSERT_NE(dialog, nullptr);
            const bool wasVisible = dialog->isVisible();
            dialog->show();
            QApplication::processEvents();
            check(*dialog);
            // Every page of a stack or tab box, each as it shows.
            for (QStackedWidget* stack : dialog->findChildren<QStackedWidget*>()) {
                auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
                const int current = stack->currentIndex();
                for (int i = 0; i < stack->count(); ++i) {
                    tabs ? tabs->setCurrentIndex(i) : stack->setCurrentIndex(i);
                    QApplication::processEvents();
                    check(*dialog);
                }
                tabs ? tabs->setCurrentIndex(current) : stack->setCurrentIndex(current);
            }
            if (!wasVisible)
                dialog->hide();
        }
    }
    QApplication::setFont(standard);
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " captions clipped:\n" << all;
}

} // namespace
} // namespace kiln
