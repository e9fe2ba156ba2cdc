// Every filter dialog of the Filter menu, on the 32-bit layer and on the
// 8-bit layer under a soft selection, each of its controls changed in turn
// as a hand changes it (a key on a slider, spin box or closed list, a click
// on a box, a drag on a paint box) and OK pressed: the page afterwards is
// the one kept in tests/data/app/filter_controls/<dialog>.txt
// (PW_UPDATE_GOLDEN=1 writes them anew), so a control whose value is
// dropped, read for another or mapped one off changes a line. What the
// canvas showed just before OK is what it shows after, the dialog's paint
// boxes show on the screen what they paint, and the dialog's reset buttons
// after every control changed give the page of no change.
#include "app/document/TMDIChild.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/filters/TFormFilter.h"
#include "app/filters/TFormFilterLine.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"

#include "app/MenuRoad.h"
#include "app/PageFingerprint.h"
#include "app/ScreenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kiln {
namespace {

// A press at from, a move half way, a move to to and a release, on the
// named widget of the dialog, in its own pixels.
struct TDrag {
    const char* name;
    const char* widget;
    QPoint from, to;
};

struct TDialogCase {
    const char* item;
    const char* form;
    // Whether the canvas shows the result while the dialog is open, and
    // whether to the pixel (else only that it changed).
    bool canvasPreview;
    bool previewExact;
    // Whether the filter takes 32-bit layers only: its second page is
    // the 32-bit layer under the selection.
    bool only32;
    std::vector<TDrag> drags;
    // The buttons that together put every control back.
    std::vector<const char*> resets;
    // The boxes (or counts) under which every other control is changed
    // again.
    std::vector<const char*> boxesFirst = {};
    // The controls whose change waits for another to preview.
    std::vector<const char*> unpreviewed = {};
    // The controls and drags the reset buttons leave as they are.
    std::vector<const char*> resetKeeps = {};
};

// The sliders, spin boxes, check and radio boxes and lists of the dialog,
// by name.
std::vector<QWidget*> Controls(QWidget& form)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;
        if (qobject_cast<QSlider*>(w) || qobject_cast<QSpinBox*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w))
            controls.push_back(w);
    }
    std::sort(controls.begin(), controls.end(),
        [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
    return controls;
}

// One step of the control as a hand takes it, the other way at the end of
// its range.
void HandChange(QWidget* w)
{
    if (auto* slider = qobject_cast<QSlider*>(w))
        QTest::keyClick(slider, slider->value() == slider->maximum() ? Qt::Key_PageDown : Qt::Key_PageUp);
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        QTest::keyClick(spin, spin->value() == spin->maximum() ? Qt::Key_Down : Qt::Key_Up);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        QTest::keyClick(combo, combo->currentIndex() + 1 == combo->count() ? Qt::Key_Up : Qt::Key_Down);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        // On the tick box itself: a box wider than its caption takes no
        // click beyond it.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void HandDrag(QWidget* w, const TDrag& d)
{
    test::SendMouse(w, QEvent::MouseButtonPress, d.from, Qt::LeftButton, Qt::LeftButton);
    test::SendMouse(w, QEvent::MouseMove, (d.from + d.to) / 2, Qt::NoButton, Qt::LeftButton);
    test::SendMouse(w, QEvent::MouseMove, d.to, Qt::NoButton, Qt::LeftButton);
    test::SendMouse(w, QEvent::MouseButtonRelease, d.to, Qt::LeftButton, Qt::NoButton);
}

// A control's value, to put back what an opening carries to the next.
int ValueOf(QWidget* w)
{
    if (auto* slider = qobject_cast<QSlider*>(w))
        return slider->value();
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return spin->value();
    // An editable list holds a number that need not be one of its items.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable() ? combo->currentText().toInt() : combo->currentIndex();
    return qobject_cast<QAbstractButton*>(w)->isChecked();
}

void SetValueOf(QWidget* w, int value)
{
    if (auto* slider = qobject_cast<QSlider*>(w))
        slider->setValue(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        spin->setValue(value);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(QString::number(value));
        else
            combo->setCurrentIndex(value);
    } else
        qobject_cast<QAbstractButton*>(w)->setChecked(value != 0);
}

// How many pixels of the two pictures differ, and where; empty when none.
std::string Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    QRect r;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                r |= QRect(x, y, 1, 1);
                ++count;
            }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels in " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " .. "
        + std::to_string(r.right()) + "," + std::to_string(r.bottom());
}

class FilterControlsTest : public test::MenuRoadSuite, public ::testing::WithParamInterface<TDialogCase> {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        form = qobject_cast<TFormFilter*>(main->FindForm(GetParam().form));
        ASSERT_NE(form, nullptr);
    }

    // The clock moved past every rest a preview waits for, and the ticks
    // of the dialog's timers taken.
    void Rest()
    {
        for (int i = 0; i < 2; ++i) {
            ticks += 1000;
            form->TimerUpdateTimer();
            if (auto* line = qobject_cast<TFormFilterLine*>(form))
                line->TimerTimer();
            QApplication::processEvents();
        }
    }

    // Every paint box of the dialog shows on the screen what painting it
    // afresh draws: a change that redraws a box's picture also asks for
    // the box to be shown again. The window shows what was asked at its
    // next frame, so the screen is given a few seconds to follow; once a
    // box has not followed, the rest of the run does not wait again.
    void ExpectBoxesShownAsPainted()
    {
        if (screenBehind)
            return;
        for (QWidget* child : form->findChildren<QWidget*>()) {
            // The paint box has no meta object of its own.
            auto* box = dynamic_cast<CFilterPaintBox*>(child);
            if (!box || !box->isVisible())
                continue;
            const QImage painted = test::Painted(box);
            (void)test::ShownAsPainted(box);
            const QImage shown = test::OnTheScreen(box);
            EXPECT_EQ(Differing(shown, painted), "") << box->objectName().toStdString() << " on the screen";
            screenBehind = screenBehind || shown != painted;
        }
    }

    // Opens the dialog from the menu at the same tick each time (so the
    // same seed), runs whileOpen in it and presses OK, or Cancel when
    // cancel is set.
    void Open(const std::function<void()>& whileOpen, bool cancel = false)
    {
        ticks = 50000;
        QAction* item = Item(GetParam().item);
        ASSERT_NE(item, nullptr);
        for (QMenu* menu : main->findChildren<QMenu*>())
            emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            ran = true;
            Rest();
            whileOpen();
            QTest::mouseClick(cancel ? form->BitBtnCancel : form->BitBtnOk, Qt::LeftButton);
        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    // One opening with change made in it: a line of the page it leaves,
    // the canvas before OK checked against the canvas after, then undone.
    // The page it left.
    std::string Line(TMDIChild*& window, const test::TVariant& v, const std::string& name,
        const std::function<bool()>& change, std::string& out)
    {
        SCOPED_TRACE(std::string(v.name) + " " + name);
        const std::string made = test::Fingerprint(*window->engine);
        const auto undoable = [](const TMDIChild& w) { return w.undo.GetCount() + w.undo.GetOffset(); };
        const int32_t count = undoable(*window);
        const QImage before = test::ShownCanvas(*window);
        QImage preview;
        bool offered = true, previewed = false;
        Open([&] {
            offered = change();
            Rest();
            ExpectBoxesShownAsPainted();
            auto* box = form->findChild<QCheckBox*>(QStringLiteral("CheckBoxPreview"));
            previewed = GetParam().canvasPreview && (!box || box->isChecked());
            preview = test::ShownCanvas(*window);
        });
        window = ActiveDocumentWindow(*main);
        if (!window) {
            ADD_FAILURE() << "no window";
            return {};
        }
        out += std::string(v.name) + " " + name + ": ";
        const std::string result = test::Fingerprint(*window->engine);
        if (offered)
            out += std::to_string(undoable(*window) - count) + " steps " + result + "\n";
        else
            out += "not offered\n";
        if (offered && previewed) {
            const QImage shown = test::ShownCanvas(*window);
            if (GetParam().previewExact) {
                EXPECT_EQ(Differing(shown, preview), "") << "the canvas before OK is not the page after it";
            } else if (name == "unchanged" || name == "CheckBoxPreview") {
                // Against the canvas before, or for a change, the preview
                // of no change; a tick on the preview box changes no value
                // and previews them.
                noChange = { result, preview };
                if (result != made) {
                    EXPECT_NE(Differing(before, preview), "") << "the canvas shows no preview";
                }
            } else if (result != noChange.first && !Unpreviewed(name)) {
                EXPECT_NE(Differing(noChange.second, preview), "") << "the canvas was not redrawn for the change";
            }
        }
        // Undone also where the control was not offered: OK was pressed
        // all the same, and the next opening starts from the page as made.
        for (int32_t i = undoable(*window) - count; i > 0; --i)
            main->EditUndoRedo(0);
        EXPECT_EQ(test::Fingerprint(*window->engine), made) << "undo";
        return offered ? result : std::string();
    }

    // The control values the dialog holds now are the ones the next
    // opening starts from, as after the first one.
    void PutBack(const std::map<std::string, int>& values)
    {
        Open(
            [&] {
                for (QWidget* w : Controls(*form))
                    if (auto it = values.find(w->objectName().toStdString()); it != values.end())
                        SetValueOf(w, it->second);
            },
            true);
    }

    bool ResetKeeps(const std::string& name) const
    {
        const auto& keeps = GetParam().resetKeeps;
        return std::find(keeps.begin(), keeps.end(), name) != keeps.end();
    }

    bool Unpreviewed(const std::string& line) const
    {
        for (const char* name : GetParam().unpreviewed)
            if (line == name || line.ends_with(std::string("+") + name))
                return true;
        return false;
    }

    QWidget* Widget(const char* name) { return form->findChild<QWidget*>(QString::fromLatin1(name)); }

    TFormFilter* form = nullptr;
    bool screenBehind = false;
    // The page and the canvas before OK with no control changed.
    std::pair<std::string, QImage> noChange;
};

TEST_P(FilterControlsTest, EveryControlChangesThePageAsKeptAndPreviewsIt)
{
    const TDialogCase& c = GetParam();
    const test::TVariant variants[] = {
        { "32", 0, false },
        c.only32 ? test::TVariant { "32+sel", 0, true } : test::TVariant { "8+sel", 1, true },
    };
    std::string account;
    for (const test::TVariant& v : variants) {
        TMDIChild* window = test::MakeFingerprintPage(*main, v);
        ASSERT_NE(window, nullptr);
        window->ZoomTo(1.0);
        QApplication::processEvents();

        std::map<std::string, int> first;
        const std::string unchanged = Line(
            window, v, "unchanged",
            [&] {
                for (QWidget* w : Controls(*form))
                    first[w->objectName().toStdString()] = ValueOf(w);
                return true;
            },
            account);
        std::vector<std::string> names;
        for (QWidget* w : Controls(*form))
            names.push_back(w->objectName().toStdString());

        // Each control in turn, from the values of the first opening.
        // Each control in turn, and again after a click on each box that
        // changes what the others do.
        std::vector<std::string> firsts { "" };
        for (const char* box : c.boxesFirst)
            firsts.push_back(box);
        for (const std::string& box : firsts) {
            const auto clickFirst = [&] {
                if (!box.empty()) {
                    HandChange(form->findChild<QWidget*>(QString::fromStdString(box)));
                    Rest();
                }
            };
            const std::string prefix = box.empty() ? "" : box + "+";
            for (const std::string& name : names) {
                if (name == box)
                    continue;
                Line(
                    window, v, prefix + name,
                    [&] {
                        clickFirst();
                        QWidget* w = form->findChild<QWidget*>(QString::fromStdString(name));
                        if (!w->isEnabled() || !w->isVisible())
                            return false;
                        HandChange(w);
                        return true;
                    },
                    account);
                PutBack(first);
            }
            for (const TDrag& d : c.drags) {
                Line(
                    window, v, prefix + d.name,
                    [&] {
                        clickFirst();
                        HandDrag(Widget(d.widget), d);
                        return true;
                    },
                    account);
                PutBack(first);
            }
        }

        // The first values again after all those openings: the page of no
        // change, so nothing an opening leaves behind reaches the next.
        {
            std::string line;
            const std::string again = Line(
                window, v, "again", [] { return true; }, line);
            EXPECT_EQ(again, unchanged) << "an earlier opening changed what the same values give";
        }

        // Every control changed, then the reset buttons: the page of no
        // change.
        if (!c.resets.empty()) {
            std::string line;
            Line(
                window, v, "reset",
                [&] {
                    for (const std::string& name : names) {
                        QWidget* w = form->findChild<QWidget*>(QString::fromStdString(name));
                        if (w->isEnabled() && w->isVisible() && name != "CheckBoxPreview" && !ResetKeeps(name))
                            HandChange(w);
                    }
                    for (const TDrag& d : c.drags)
                        if (!ResetKeeps(d.name))
                            HandDrag(Widget(d.widget), d);
                    Rest();
                    for (const char* reset : c.resets)
                        QTest::mouseClick(qobject_cast<QPushButton*>(Widget(reset)), Qt::LeftButton);
                    return true;
                },
                line);
            const std::string expected = std::string(v.name) + " reset: 0 steps " + unchanged + "\n";
            const std::string expectedApplied = std::string(v.name) + " reset: 1 steps " + unchanged + "\n";
            EXPECT_TRUE(line == expected || line == expectedApplied) << line << " against " << unchanged;
            PutBack(first);
        }
        window->undo.MarkClean();
        window->close();
        QApplication::processEvents();
    }
    test::ExpectKeptAccount(std::string(PW_TEST_DATA) + "/app/filter_controls/" + c.form + ".txt", account);
}

// The drags: on the form's surface, the thumbs of the colour sliders
// (which have no windows of their own) and the curve; on paint boxes, the
// centre, the direction or the window's pan.
const TDialogCase kDialogs[] = {
    { "FilterColorLevelItem", "FormFilterLevel", true, true, false,
        {
            { "Surface:black", "Surface", { 45, 118 }, { 75, 118 } },
            { "Surface:grey", "Surface", { 172, 118 }, { 140, 118 } },
            { "Surface:white", "Surface", { 298, 118 }, { 262, 118 } },
            { "Surface:outBlack", "Surface", { 45, 146 }, { 87, 146 } },
            { "Surface:outWhite", "Surface", { 298, 146 }, { 240, 146 } },
        },
        {} },
    { "FilterColorTonecurveItem", "FormFilterTonecurve", true, true, false,
        {
            { "Surface:middle", "Surface", { 132, 131 }, { 132, 80 } },
            { "Surface:dark", "Surface", { 40, 224 }, { 52, 180 } },
        },
        {}, { "ComboBoxCh" } },
    { "FilterColorChannelItem", "FormFilterChannel", true, true, true, {}, { "ButtonR", "ButtonG", "ButtonB" } },
    { "FilterColorHSVItem", "FormFilterHSV", true, true, true, {}, {} },
    { "FilterColorBalanceItem", "FormFilterBalance", true, true, true,
        {
            { "Surface:cyanRed", "Surface", { 164, 22 }, { 205, 22 } },
            { "Surface:magentaGreen", "Surface", { 164, 50 }, { 120, 50 } },
            { "Surface:yellowBlue", "Surface", { 164, 78 }, { 230, 78 } },
        },
        { "ButtonReset" }, { "CheckBox", "ComboBoxType" } },
    { "FilterColorPosterItem", "FormFilterPoster", true, true, false, {}, {} },
    { "FilterBlurGaussItem", "FormFilterGauss", true, true, false, {}, {} },
    { "FilterBlurMotionItem", "FormFilterMotion", true, true, false,
        {
            { "PaintBox:pan", "PaintBox", { 75, 75 }, { 50, 60 } },
            { "PaintBoxDir", "PaintBoxDir", { 32, 32 }, { 52, 18 } },
        },
        {} },
    { "FilterBlurRadialItem", "FormFilterRadial", false, false, false,
        { { "PaintBox:centre", "PaintBox", { 75, 75 }, { 98, 61 } } }, {} },
    // The mosaic's settle state is the cell size alone: a change of how the
    // selection's outline takes the cells shows at the next size change.
    { "FilterPixelMosaicItem", "FormFilterMosaic", true, false, false, {}, {}, { "CheckBoxSync" }, { "ComboBoxType" } },
    { "FilterPixelNoiseItem", "FormFilterNoise", false, false, false,
        { { "PaintBox:pan", "PaintBox", { 75, 75 }, { 40, 90 } } }, {} },
    // The line dialogs preview to the pixel at full size, also under the
    // soft selection; their reset leaves the anti-aliasing box, and the
    // focus lines' centre, as they are.
    { "FilterDrawConcentItem", "FormFilterConcent", true, true, false,
        { { "PaintBox:centre", "PaintBox", { 100, 146 }, { 131, 118 } } }, { "ButtonReset" }, { "UpDownWaveNum" }, {},
        { "CheckBoxAADraw", "PaintBox:centre" } },
    { "FilterDrawRyusenItem", "FormFilterRyusen", true, true, false,
        { { "PaintBox:direction", "PaintBox", { 100, 146 }, { 160, 100 } } }, { "ButtonReset" }, {}, {},
        { "CheckBoxAADraw" } },
    { "FilterDrawUniItem", "FormFilterUni", true, true, false, {}, { "ButtonReset" },
        { "CheckBoxInside", "UpDownWaveNum" }, {}, { "CheckBoxAADraw" } },
};

INSTANTIATE_TEST_SUITE_P(Dialogs, FilterControlsTest, ::testing::ValuesIn(kDialogs),
    [](const ::testing::TestParamInfo<TDialogCase>& info) { return std::string(info.param.form); });

// A tick on the preview box (off first where it opens on) previews the
// values as they are once they have rested, with no control changed, and
// stays for the next opening.
class PreviewBoxTest : public FilterControlsTest { };

TEST_P(PreviewBoxTest, TickingTheBoxPreviews)
{
    ASSERT_NE(form->CheckBoxPreview, nullptr);
    TMDIChild* window = test::MakeFingerprintPage(*main, { "32", 0, false });
    ASSERT_NE(window, nullptr);
    window->ZoomTo(1.0);
    QApplication::processEvents();
    const QImage before = test::ShownCanvas(*window);
    QImage ticked;
    Open([&] {
        if (form->CheckBoxPreview->isChecked()) {
            HandChange(form->CheckBoxPreview);
            Rest();
        }
        HandChange(form->CheckBoxPreview);
        ASSERT_TRUE(form->CheckBoxPreview->isChecked());
        Rest();
        ticked = test::ShownCanvas(*window);
    });
    window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Differing(before, test::ShownCanvas(*window)), "") << "OK changed nothing";
    EXPECT_NE(Differing(before, ticked), "") << "the ticked box shows no preview";
    // The next opening keeps the tick.
    bool kept = false;
    Open([&] { kept = form->CheckBoxPreview->isChecked(); }, true);
    EXPECT_TRUE(kept);
}

std::vector<TDialogCase> WithPreviewBox()
{
    std::vector<TDialogCase> cases;
    for (const TDialogCase& c : kDialogs)
        for (const char* form : { "FormFilterGauss", "FormFilterMotion", "FormFilterMosaic" })
            if (std::string(c.form) == form)
                cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PreviewBoxTest, ::testing::ValuesIn(WithPreviewBox()),
    [](const ::testing::TestParamInfo<TDialogCase>& info) { return std::string(info.param.form); });

} // namespace
} // namespace kiln
