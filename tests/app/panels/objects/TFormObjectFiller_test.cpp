// The fill-object panel and its settings dialog: which fill layer the
// delete command removes and which becomes current, the undo step, when
// the window shows itself, the double click into the settings with OK and
// Cancel, the saved place, and the refresh signals it answers.
#include "app/panels/objects/TFormObjectFiller.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/TFormFillerProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CFiller.h"
#include "lists/CMangaViewFiller.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// First colours of the fill layers A, B, C, ...: one red level each.
uint32_t Colour(int32_t i)
{
    return 0xFF000000u | (static_cast<uint32_t>(0x30 + 0x20 * i) << 16) | 0x0A0B;
}

std::vector<uint32_t> Pixels(const CImage32& image)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            out.push_back(image.GetPixel(x, y));
    return out;
}

class ObjectFillerTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        test::CreateForms(*main, { "FormLayer", "FormObject", "FormObjectFiller", "FormFillerProperty" });
        objectPanel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        panel = qobject_cast<TFormObjectFiller*>(main->FindForm("FormObjectFiller"));
        dialog = qobject_cast<TFormFillerProperty*>(main->FindForm("FormFillerProperty"));
        ASSERT_NE(objectPanel, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 300, 2, -1));
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        objectPanel->show();
    }
    // A vector layer, active, holding one rectangle with n gradient fill
    // layers (first colours by Colour), the one at current current.
    CMangaVector* Object(int32_t n, int32_t current, TMangaVectorKind kind = TMangaVectorKind::Rect)
    {
        int32_t index = 0;
        CMangaLayer* layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        CMangaVector* object = window->engine->AddVectorObject(layer, 0);
        object->SetRect(30, 40, 120, 70);
        object->prop.kind = kind;
        for (int32_t i = 0; i < n; ++i)
            object->filler.AddGradient(3.0, 4.0, Colour(i), 90.0, 50.0, 0x80FFFFFFu, 0, 0, 0);
        object->filler.layers.SetCurrent(current);
        layer->vectors.SetActive(0);
        UpdatePanels(*main, RefreshFillerPanelLayout);
        return object;
    }
    // The fill layers by letter, the current one in brackets.
    static std::string Letters(const CFiller& filler)
    {
        std::string out;
        for (int32_t i = 0; i < filler.layers.GetCount(); ++i) {
            char letter = '?';
            for (int32_t k = 0; k < 8; ++k)
                if (filler.layers.Get(i)->gradient.c0 == Colour(k))
                    letter = static_cast<char>('A' + k);
            out += i == filler.layers.GetCurrentIndex() ? std::string("[") + letter + "]" : std::string(1, letter);
        }
        return out;
    }
    std::string LastCaption() const
    {
        return window->undo.CanUndo() ? window->undo.PeekUndo()->caption : std::string("-");
    }
    CBitmapWindow* Client() const { return panel->findChild<CBitmapWindow*>(QStringLiteral("ClientArea")); }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button)
    {
        QWidget* client = Client();
        QMouseEvent event(
            type, p, client->mapToGlobal(p), button, type == QEvent::MouseMove ? Qt::NoButton : button, {});
        QApplication::sendEvent(client, &event);
    }
    // A double click at p as the system sends it: press, release, then the
    // second press as a double click and its release.
    void DoubleClick(QPoint p)
    {
        Send(QEvent::MouseMove, p, Qt::NoButton);
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    // Runs act on the fill settings once they show; false when they never
    // did.
    void WhenShown(std::function<void(TFormFillerProperty&)> act)
    {
        shown = false;
        QTimer::singleShot(0, [this, act] {
            if (QApplication::activeModalWidget() == dialog) {
                shown = true;
                act(*dialog);
            }
        });
    }
    static void Choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    TFormObject* objectPanel = nullptr;
    TFormObjectFiller* panel = nullptr;
    TFormFillerProperty* dialog = nullptr;
    TMDIChild* window = nullptr;
    bool shown = false;
};

TEST_F(ObjectFillerTest, DeleteRemovesTheCurrentFillLayerAsOneUndoStep)
{
    struct Case {
        int32_t count;
        int32_t current;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        { 3, 2, "AB[C]", "A[B]" },
        { 3, 1, "A[B]C", "A[C]" },
        { 3, 0, "[A]BC", "[B]C" },
        { 1, 0, "[A]", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CMangaVector* object = Object(c.count, c.current);
        ASSERT_EQ(Letters(object->filler), c.before);
        const TUndoData* records = window->undo.PeekUndo();
        emit panel->FillItem->aboutToShow();
        ASSERT_TRUE(panel->FillDeleteItem->isEnabled());
        panel->FillDeleteItem->trigger();
        EXPECT_EQ(Letters(object->filler), c.after);
        EXPECT_NE(window->undo.PeekUndo(), records);
        EXPECT_EQ(LastCaption(), "Vector ()");
        // The undo record holds the whole list.
        main->EditUndoRedo(0);
        std::string letters = Letters(object->filler);
        std::erase_if(letters, [](char ch) { return ch == '[' || ch == ']'; });
        EXPECT_EQ(letters, std::string(c.count == 3 ? "ABC" : "A"));
    }
}

TEST_F(ObjectFillerTest, DeleteIsOfferedOnlyWithAFillLayer)
{
    Object(0, 0);
    emit panel->FillItem->aboutToShow();
    EXPECT_FALSE(panel->FillDeleteItem->isEnabled());
    const TUndoData* records = window->undo.PeekUndo();
    panel->FillDeleteItemClick();
    EXPECT_EQ(window->undo.PeekUndo(), records);

    // A raster layer active: no object, nothing to delete.
    window->engine->SetActiveLayer(0);
    EXPECT_EQ(panel->ActiveObjectFiller(), nullptr);
    emit panel->FillItem->aboutToShow();
    EXPECT_FALSE(panel->FillDeleteItem->isEnabled());
}

TEST_F(ObjectFillerTest, TheTimerShowsTheWindowOnlyForAnObjectWithFillLayersAndTheObjectPanel)
{
    ASSERT_TRUE(panel->TimerVisible->isActive());
    EXPECT_EQ(panel->TimerVisible->interval(), 200);
    EXPECT_FALSE(panel->isVisible());

    CMangaVector* object = Object(2, 1);
    panel->TimerVisibleTimer();
    EXPECT_TRUE(panel->isVisible());

    // Deleting the last fill layers hides it at the next tick.
    panel->FillDeleteItemClick();
    panel->TimerVisibleTimer();
    EXPECT_TRUE(panel->isVisible());
    panel->FillDeleteItemClick();
    panel->TimerVisibleTimer();
    EXPECT_FALSE(panel->isVisible());

    // The object panel hidden keeps it hidden.
    object->filler.AddGradient(0, 0, Colour(0), 10, 10, Colour(1), 0, 0, 0);
    objectPanel->hide();
    panel->TimerVisibleTimer();
    EXPECT_FALSE(panel->isVisible());
    objectPanel->show();
    panel->TimerVisibleTimer();
    EXPECT_TRUE(panel->isVisible());

    // Kinds without fill layers: never shown, whatever the list holds.
    for (TMangaVectorKind kind : { TMangaVectorKind::Image, TMangaVectorKind::Text, TMangaVectorKind::FRect }) {
        object->prop.kind = kind;
        panel->TimerVisibleTimer();
        EXPECT_FALSE(panel->isVisible()) << static_cast<int>(kind);
    }
    for (TMangaVectorKind kind : { TMangaVectorKind::Ellipse, TMangaVectorKind::Line, TMangaVectorKind::Frame }) {
        object->prop.kind = kind;
        panel->TimerVisibleTimer();
        EXPECT_TRUE(panel->isVisible()) << static_cast<int>(kind);
    }
}

TEST_F(ObjectFillerTest, DoubleClickEditsTheGradientUnderThePointer)
{
    CMangaVector* object = Object(2, 0);
    // Rows from the top: the last fill layer first, so the second row is
    // fill layer 0.
    CFillerInfo& fill = *object->filler.layers.Get(0);
    fill.gradient.grad = 2;
    fill.gradient.wrap = 1;
    fill.gradient.fill = 1;
    const CFillerInfo& other = *object->filler.layers.Get(1);
    const QPoint secondRow(60, CMangaViewFiller::kRowHeight + 12);

    // Cancel after changing every box: nothing changes, no undo step.
    const TUndoData* records = window->undo.PeekUndo();
    WhenShown([](TFormFillerProperty& d) {
        EXPECT_EQ(d.ComboBoxGradType->currentIndex(), 2);
        EXPECT_EQ(d.ComboBoxGradWrap->currentIndex(), 1);
        EXPECT_EQ(d.ComboBoxGradFill->currentIndex(), 1);
        EXPECT_EQ(d.firstColor, Colour(0));
        EXPECT_EQ(d.secondColor, 0x80FFFFFFu);
        Choose(d.ComboBoxGradType, 0);
        Choose(d.ComboBoxGradWrap, 2);
        d.reject();
    });
    DoubleClick(secondRow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(fill.gradient.grad, 2);
    EXPECT_EQ(fill.gradient.wrap, 1);
    EXPECT_EQ(fill.gradient.fill, 1);
    EXPECT_EQ(window->undo.PeekUndo(), records);

    // OK stores the three boxes into that layer only, one undo step.
    WhenShown([](TFormFillerProperty& d) {
        Choose(d.ComboBoxGradType, 1);
        Choose(d.ComboBoxGradWrap, 2);
        Choose(d.ComboBoxGradFill, 0);
        d.accept();
    });
    DoubleClick(secondRow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(fill.gradient.grad, 1);
    EXPECT_EQ(fill.gradient.wrap, 2);
    EXPECT_EQ(fill.gradient.fill, 0);
    EXPECT_EQ(other.gradient.grad, 0);
    EXPECT_EQ(other.gradient.wrap, 0);
    EXPECT_NE(window->undo.PeekUndo(), records);
    EXPECT_EQ(LastCaption(), "Vector ()");
    main->EditUndoRedo(0);
    const CFillerInfo& restored = *object->filler.layers.Get(0);
    EXPECT_EQ(restored.gradient.grad, 2);
    EXPECT_EQ(restored.gradient.wrap, 1);
    EXPECT_EQ(restored.gradient.fill, 1);

    // The visibility column and the space below the rows open nothing.
    for (QPoint p : { QPoint(8, 12), QPoint(60, 3 * CMangaViewFiller::kRowHeight + 5) }) {
        WhenShown([](TFormFillerProperty& d) { d.reject(); });
        DoubleClick(p);
        QApplication::processEvents();
        EXPECT_FALSE(shown) << p.x() << "," << p.y();
    }
}

TEST_F(ObjectFillerTest, TheSampleFollowsEachBoxAtOnce)
{
    dialog->firstColor = 0xFF204080u;
    dialog->secondColor = 0xFFE0C0A0u;
    dialog->UpdatePreview();
    ASSERT_EQ(dialog->preview.width, 45);
    ASSERT_EQ(dialog->preview.height, 45);
    const CImageView& sample = dialog->preview;
    for (QComboBox* box : { dialog->ComboBoxGradType, dialog->ComboBoxGradWrap, dialog->ComboBoxGradFill }) {
        SCOPED_TRACE(box->objectName().toStdString());
        const std::vector<uint32_t> before = Pixels(sample);
        Choose(box, 1);
        EXPECT_NE(Pixels(sample), before);
        Choose(box, 0);
    }
}

TEST_F(ObjectFillerTest, PlacedAboveTheObjectPanelAndTheRememberedVisibilityKept)
{
    // No settings: as wide as the object panel, 128 high inside, directly
    // above it, and not remembered as shown.
    objectPanel->setGeometry(310, 420, 230, 200);
    panel->ResetPosition();
    EXPECT_EQ(panel->width(), 230);
    EXPECT_EQ(panel->x(), objectPanel->x());
    EXPECT_EQ(panel->y() + panel->frameGeometry().height(), objectPanel->y());
    EXPECT_EQ(panel->height() - panel->MainMenu->sizeHint().height(), 128);
    EXPECT_FALSE(panel->visibleFlag);

    // Shown by the timer, saved as not shown all the same.
    Object(1, 0);
    panel->TimerVisibleTimer();
    ASSERT_TRUE(panel->isVisible());
    panel->move(123, 234);
    RunShellStep(*main, TShellStep::SavePanelSettings);
    int32_t number = 0;
    bool visible = true;
    EXPECT_TRUE(main->config.GetInt("ObjectFillerWindow", "Left", number));
    EXPECT_EQ(number, 123);
    EXPECT_TRUE(main->config.GetInt("ObjectFillerWindow", "Top", number));
    EXPECT_EQ(number, 234);
    EXPECT_TRUE(main->config.GetInt("ObjectFillerWindow", "ClientWidth", number));
    EXPECT_EQ(number, 230);
    EXPECT_TRUE(main->config.GetInt("ObjectFillerWindow", "ClientHeight", number));
    EXPECT_EQ(number, 128);
    EXPECT_TRUE(main->config.GetBool("ObjectFillerWindow", "Visible", visible));
    EXPECT_FALSE(visible);

    // Read back: the place and size; a section with "Left" and no
    // "Visible" remembers it as shown, and closing keeps that.
    CConfigFile saved;
    for (const char* key : { "Left", "Top", "ClientWidth" }) {
        ASSERT_TRUE(main->config.GetInt("ObjectFillerWindow", key, number));
        saved.SetInt("ObjectFillerWindow", key, number);
    }
    saved.SetInt("ObjectFillerWindow", "ClientHeight", 150);
    TFormObjectFiller next(*main);
    next.FormCreate(saved);
    EXPECT_EQ(next.pos(), QPoint(123, 234));
    EXPECT_EQ(next.width(), 230);
    EXPECT_EQ(next.height() - next.MainMenu->sizeHint().height(), 150);
    EXPECT_TRUE(next.visibleFlag);
    next.close();
    EXPECT_TRUE(next.visibleFlag);
}

TEST_F(ObjectFillerTest, TheRefreshSignalsLayOutAndRepaintTheList)
{
    CMangaVector* object = Object(1, 0);
    panel->resize(200, panel->MainMenu->sizeHint().height() + 100);
    UpdatePanels(*main, RefreshFillerPanelLayout);
    EXPECT_EQ(panel->fillerList->Picture().width, 200 - 17 - 1);
    EXPECT_EQ(panel->fillerList->Picture().height, 100 - 19);
    // Three rows of 40 in 81 pixels: the bar scrolls.
    object->filler.AddGradient(0, 0, Colour(1), 10, 10, Colour(2), 0, 0, 0);
    object->filler.AddGradient(0, 0, Colour(2), 10, 10, Colour(3), 0, 0, 0);
    EXPECT_FALSE(panel->ScrollBarY->isEnabled());
    UpdatePanels(*main, RefreshFillerPanelLayout);
    EXPECT_TRUE(panel->ScrollBarY->isEnabled());

    // A repaint shows a changed row without a layout.
    const std::vector<uint32_t> before = Pixels(panel->fillerList->Picture());
    object->filler.layers.Get(2)->visible = 0;
    UpdatePanels(*main, RefreshFillerPanel);
    EXPECT_NE(Pixels(panel->fillerList->Picture()), before);
}

// A pen or a finger presses without moving there first: each press takes
// the fill layer under it, not the row of the pointer's last move, and
// moves nothing.
TEST_F(ObjectFillerTest, APressWithoutAMoveTakesTheRowUnderIt)
{
    CMangaVector* object = Object(3, 0);
    const auto row = [](int r) { return QPoint(60, CMangaViewFiller::kRowHeight * r + 12); };
    const struct {
        int row;
        const char* letters;
    } cases[] = { { 0, "AB[C]" }, { 2, "[A]BC" }, { 1, "A[B]C" } };
    Send(QEvent::MouseMove, row(2), Qt::NoButton);
    for (const auto& c : cases) {
        Send(QEvent::MouseButtonPress, row(c.row), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, row(c.row), Qt::LeftButton);
        EXPECT_EQ(Letters(object->filler), c.letters) << c.row;
    }
    EXPECT_FALSE(window->undo.CanUndo());
}

} // namespace
} // namespace kiln
