// Every command of the scene editor that changes the scene, picked from its
// menus and pages on a scene of a leaning model and an uneven box, each
// selected in turn, every dialog answered OK with a changed value: the
// scene and the editor's picture afterwards are the ones kept in
// tests/data/app/scene_commands.txt (PW_UPDATE_GOLDEN=1 writes it anew),
// and Edit > Undo on the page gives back the scene exactly, redo the result.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "lists/CMangaViewList3D.h"
#include "platform/KeyState.h"

#include "app/MenuRoad.h"
#include "app/scene3d/SceneEditorSuite.h"
#include "support/KeptAccount.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kiln {
namespace {

// FNV-1a over the bytes of each value.
struct TSceneHash {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Rounded to a millionth, so that two roads to one number agree.
    void Add(double v)
    {
        const long long rounded = static_cast<long long>(v * 1e6 + (v < 0 ? -0.5 : 0.5));
        Bytes(&rounded, sizeof rounded);
    }
    void Add(int64_t v) { Bytes(&v, sizeof v); }
};

std::string SceneHex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// What the scene is: every object's name, kind, place, turn, sizes,
// colour and flags, its corners and faces (winding included) hashed; the
// selection; the camera and the display settings.
std::string SceneFingerprint(const CObjects3DList& objects, const CScene3D& scene)
{
    std::ostringstream out;
    for (int32_t i = 0; i < objects.GetCount(); ++i) {
        const CObject3D& o = *objects.Get(i);
        out << " [" << o.name << " k" << int(o.kind) << (objects.IsSelected(i) ? " sel" : "") << " @" << Num(o.px)
            << "," << Num(o.py) << "," << Num(o.pz) << " r" << Num(o.rx) << "," << Num(o.ry) << "," << Num(o.rz) << " c"
            << SceneHex(o.color).substr(8) << (o.visible ? "" : " hidden") << (o.billboard ? " bb" : "");
        TSceneHash h;
        for (double v :
            { o.boxSize.x, o.boxSize.y, o.boxSize.z, o.planeSize.x, o.planeSize.z, o.roofSize.x, o.roofSize.y,
                o.roofSize.z, o.roofSize.m, o.stairwaySize.x, o.stairwaySize.y, o.stairwaySize.z, o.modelInfo.x,
                o.modelInfo.y, o.modelInfo.z, o.modelInfo.scaleX, o.modelInfo.scaleY, o.modelInfo.scaleZ, o.camera.ax,
                o.camera.ay, o.camera.az, o.camera.distance, o.camera.rx, o.camera.ry, o.camera.rz, o.camera.angle })
            h.Add(v);
        for (int64_t v : { int64_t(o.planeSize.divX), int64_t(o.planeSize.divZ), int64_t(o.stairwaySize.n),
                 int64_t(o.camera.defaultCamera), int64_t(o.GetDivLong()), int64_t(o.GetDivShort()) })
            h.Add(v);
        out << " size " << SceneHex(h.value).substr(0, 8);
        TSceneHash mesh;
        for (int32_t v = 0; v < o.vertices.GetCount(); ++v) {
            const CVertex3D& p = *o.vertices.At(v);
            for (double c : { p.x, p.y, p.z })
                mesh.Add(c);
            mesh.Add(int64_t(p.color));
        }
        for (int32_t f = 0; f < o.mesh.GetCount(); ++f) {
            const CFace3D& face = *o.mesh.At(f);
            for (int32_t k : { face.num, face.idx0, face.idx1, face.idx2, face.idx3 })
                mesh.Add(int64_t(k));
        }
        out << " mesh " << o.vertices.GetCount() << "v" << o.mesh.GetCount() << "f " << SceneHex(mesh.value) << "]";
    }
    out << " current " << objects.GetCurrentIndex() << " camera eye " << Num(scene.eye.x) << "," << Num(scene.eye.y)
        << "," << Num(scene.eye.z) << " target " << Num(scene.target.x) << "," << Num(scene.target.y) << ","
        << Num(scene.target.z) << " r " << Num(scene.rx) << "," << Num(scene.ry) << "," << Num(scene.rz) << " angle "
        << Num(scene.angle) << " distance " << Num(scene.distance) << (scene.culling ? " culling" : "")
        << (scene.shadowing ? " shadowing" : "");
    return out.str();
}

uint64_t PictureHash(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    TSceneHash h;
    h.Add(int64_t(image.width()) << 32 | image.height());
    for (int y = 0; y < image.height(); ++y)
        h.Bytes(image.constScanLine(y), size_t(image.width()) * 4);
    return h.value;
}

// A pyramid leaning off its middle on all three axes.
const char* const kLeaningPyramid = "v 1 1 0\nv 3 1 0\nv 3 1 1\nv 1 1 1\nv 2.5 5 0.25\n"
                                    "f 1 2 3 4\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";

// What the current object's page shows: each control in order, its text,
// value or tick, and "(off)" when it is disabled.
std::string PageAccount(const TFormObject3D& e)
{
    QWidget* page = e.PageControl->currentWidget();
    std::string out = page->objectName().toStdString() + ":";
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        out += " ";
        if (const auto* spin = qobject_cast<QSpinBox*>(w))
            out += spin->text().toStdString();
        else if (const auto* edit = qobject_cast<QLineEdit*>(w))
            out += "[" + edit->text().toStdString() + "]";
        else if (const auto* label = qobject_cast<QLabel*>(w))
            out += label->text().toStdString();
        else if (const auto* slider = qobject_cast<QSlider*>(w))
            out += "<" + std::to_string(slider->value()) + ">";
        else if (const auto* check = qobject_cast<QCheckBox*>(w))
            out += check->isChecked() ? "[x]" : "[ ]";
        else if (const auto* combo = qobject_cast<QComboBox*>(w))
            out += "{" + std::to_string(combo->currentIndex()) + "}";
        else
            out += "#";
        if (!w->isEnabled())
            out += "(off)";
    }
    return out;
}

// A command: what it does inside the open editor.
struct TSceneCommand {
    std::string name;
    std::function<bool(TFormObject3D&)> run; // false: not offered
};

class SceneCommandsTest : public test::SceneEditorSuite {
protected:
    void SetUp() override
    {
        SceneEditorSuite::SetUp();
        if (HasFatalFailure())
            return;
        const std::string file = scratch.Put("leaning.obj", kLeaningPyramid);
        editor->chooseModelFile = [file] { return file; };
        // The scene through the object panel's "3D 透视(&D)...": the model
        // and a box, each moved, turned and sized unevenly on every axis.
        emit panel->ObjectItem->aboutToShow();
        QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
        ASSERT_TRUE(item && item->isEnabled());
        QTimer::singleShot(0, editor, [this] {
            editor->ObjectAddFileItem->trigger();
            CObject3D& model = *editor->objects.GetCurrent();
            model.SetModelSize(17.0, 41.0, 9.0);
            model.px = -23.0, model.py = 7.5, model.pz = 31.0;
            model.rx = 0.21, model.ry = 0.65, model.rz = -0.33;
            editor->ObjectAddBoxItem->trigger();
            CObject3D& box = *editor->objects.GetCurrent();
            box.MakeBox(63.0, 29.0, 44.0);
            box.px = 71.0, box.py = 13.0, box.pz = -37.0;
            box.rx = -0.14, box.ry = 0.93, box.rz = 0.07;
            box.color = 0xFF3070C0u;
            // The camera off its start, so that its resets show.
            editor->scene.target = CVector3D(13.0, -7.0, 21.0);
            editor->scene.rx = -0.6;
            editor->scene.ry = 0.4;
            editor->scene.distance = 450.0;
            editor->scene.UpdateEye();
            editor->scene.culling = true;
            QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
        });
        item->trigger();
        QApplication::processEvents();
        ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
        window->undo.Clear();
    }

    CMangaVector& Stored() const { return *layer->vectors.objects.Get(0); }
    std::string StoredFingerprint() const { return SceneFingerprint(*Stored().objects3D, Stored().scene); }

    // Opens the editor on the page's scene with the object selected, runs
    // the command, writes what the editor then holds and shows, and OKs.
    void Run(int32_t selected, const TSceneCommand& command, std::string& out)
    {
        SCOPED_TRACE(command.name + " on " + std::to_string(selected));
        Stored().objects3D->SelectOnly(selected);
        const std::string made = StoredFingerprint();
        // The steps are counted from an empty history: a full one counts no
        // more.
        window->undo.Clear();
        const int32_t count = window->undo.GetCount() + window->undo.GetOffset();
        out += std::to_string(selected) + " " + command.name + ": ";
        bool offered = false;
        QTimer::singleShot(0, editor, [&] {
            emit editor->ObjectItem->aboutToShow();
            emit editor->ObjectConvertItem->aboutToShow();
            emit editor->CameraItem->aboutToShow();
            emit editor->SceneItem->aboutToShow();
            offered = command.run(*editor);
            if (offered) {
                QApplication::processEvents();
                editor->Redraw();
                QWidget* client = editor->findChild<QWidget*>(QStringLiteral("ClientArea"));
                // The viewport only: the pages beside it and the status bar under
                // it hold Qt's text and a blinking caret.
                const QImage picture
                    = client->grab(QRect(0, 0, editor->ViewportWidth(), editor->ViewportHeight())).toImage();
                std::string shot = "scene-" + std::to_string(selected) + "-" + command.name;
                for (char& c : shot)
                    if (!std::isalnum(static_cast<unsigned char>(c)))
                        c = '-';
                SaveScreenshot(picture, shot.c_str());
                out += SceneFingerprint(editor->objects, editor->scene) + " new colour "
                    + SceneHex(editor->NewObjectColor).substr(8) + " picture " + SceneHex(PictureHash(picture));
                if (withPage) {
                    const int32_t top = TFormObject3D::kPageHeight + TFormObject3D::kToolRowHeight;
                    const QImage rows
                        = client
                              ->grab(QRect(editor->ViewportWidth(), top,
                                  TFormObject3D::kPageWidth - TFormObject3D::kScrollWidth, editor->list->image->height))
                              .toImage();
                    out += " list " + SceneHex(PictureHash(rows)) + " page " + PageAccount(*editor);
                }
            }
            QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
        });
        panel->ShowObjectProperty(0);
        QApplication::processEvents();
        if (!offered) {
            out += "disabled\n";
            return;
        }
        const std::string result = StoredFingerprint();
        const int32_t steps = window->undo.GetCount() + window->undo.GetOffset() - count;
        out += " | " + std::to_string(steps) + " steps" + (result == made ? " unchanged" : "") + "\n";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(0);
        EXPECT_EQ(StoredFingerprint(), made) << "undo";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(1);
        EXPECT_EQ(StoredFingerprint(), result) << "redo";
        for (int32_t i = 0; i < steps; ++i)
            main->EditUndoRedo(0);
        ASSERT_EQ(StoredFingerprint(), made) << "not back";
    }

    bool withPage = false; // the account also tells the page and the list
};

// A menu item picked as a hand picks it: only when enabled.
TSceneCommand MenuCommand(const char* name)
{
    return { name, [name](TFormObject3D& e) {
                auto* item = e.findChild<QAction*>(QString::fromLatin1(name));
                if (!item || !item->isEnabled())
                    return false;
                item->trigger();
                return true;
            } };
}

// The property dialog, one field changed, OK.
TSceneCommand Property(const char* what, std::function<void(TFormObject3DProperty&)> change)
{
    return { std::string("ObjectPropItem ") + what, [change](TFormObject3D& e) {
                if (!e.ObjectPropItem->isEnabled())
                    return false;
                QTimer::singleShot(0, &e, [change] {
                    auto* p = qobject_cast<TFormObject3DProperty*>(QApplication::activeModalWidget());
                    if (!p)
                        return;
                    change(*p);
                    QTest::mouseClick(p->BitBtnOk, Qt::LeftButton);
                });
                e.ObjectPropItem->trigger();
                return true;
            } };
}

void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The n-th edit of the current object's option page retyped.
TSceneCommand PageEdit(int n, const char* text)
{
    return { "page edit " + std::to_string(n) + " = " + text, [n, text](TFormObject3D& e) {
                std::vector<QLineEdit*> edits;
                for (QLineEdit* edit : e.PageControl->currentWidget()->findChildren<QLineEdit*>())
                    if (edit->isEnabled() && !qobject_cast<QSpinBox*>(edit->parentWidget()))
                        edits.push_back(edit);
                if (n >= static_cast<int>(edits.size()))
                    return false;
                Retype(edits[n], QString::fromLatin1(text));
                return true;
            } };
}

// The tool picked from the tool row, then a drag over the view from the
// point where gives it, by x and y that differ; Alt held when asked.
TSceneCommand ViewDrag(
    const char* name, TSceneTool tool, int button, bool alt, std::function<QPoint(const TFormObject3D&)> where)
{
    return { name, [=](TFormObject3D& e) {
                const int32_t icon = e.ViewportWidth() + TFormObject3D::kToolIconWidth * int(tool) + 12;
                e.ClientMouseDown(icon, 8, 0);
                e.ClientMouseUp(icon, 8, 0);
                const QPoint at = where(e);
                SetKeyDown(VK_MENU, alt);
                e.ClientMouseDown(at.x(), at.y(), button);
                e.ClientMouseMove(at.x() + 17, at.y() - 9);
                e.ClientMouseMove(at.x() + 41, at.y() - 23);
                e.ClientMouseUp(at.x() + 41, at.y() - 23, button);
                SetKeyDown(VK_MENU, false);
                return true;
            } };
}

QPoint ViewMiddle(const TFormObject3D& e)
{
    return { e.ViewportWidth() / 2 + 13, e.ViewportHeight() / 2 + 29 };
}

// A point inside a slider, a quarter of its length before its middle.
QPoint SliderPoint(const NRECT& r)
{
    if (r.width >= r.height)
        return { r.x + r.width / 4, r.y + r.height / 2 };
    return { r.x + r.width / 2, r.y + r.height / 4 };
}

TEST_F(SceneCommandsTest, EverySceneCommandLeavesTheSceneKeptAndUndoesExactly)
{
    const std::vector<TSceneCommand> commands = {
        { "nothing", [](TFormObject3D&) { return true; } },
        MenuCommand("ObjectAddBoxItem"),
        MenuCommand("ObjectAddPlaneItem"),
        MenuCommand("ObjectAddRoofItem"),
        MenuCommand("ObjectAddStairwayItem"),
        MenuCommand("ObjectAddFileItem"),
        MenuCommand("ObjectGroundItem"),
        MenuCommand("ObjectBillboardItem"),
        MenuCommand("ObjectDupItem"),
        MenuCommand("ObjectConvertBoxItem"),
        MenuCommand("ObjectConvertPlaneItem"),
        MenuCommand("ObjectConvertRoofItem"),
        MenuCommand("ObjectConvertNormalItem"),
        MenuCommand("ObjectConvertXItem"),
        MenuCommand("ObjectConvertYItem"),
        MenuCommand("ObjectConvertZItem"),
        MenuCommand("ObjectRotXItem"),
        MenuCommand("ObjectRotYItem"),
        MenuCommand("ObjectRotZItem"),
        MenuCommand("ObjectDeleteItem"),
        Property("name", [](TFormObject3DProperty& p) { Retype(p.EditName, QStringLiteral("Renamed")); }),
        Property("colour",
            [](TFormObject3DProperty& p) {
                p.FormMouseDown(70, 80);
                p.FormMouseMove(150, 110);
                p.FormMouseUp();
            }),
        Property("x", [](TFormObject3DProperty& p) { Retype(p.EditBoxX, QStringLiteral("-12.5")); }),
        Property("y", [](TFormObject3DProperty& p) { Retype(p.EditBoxY, QStringLiteral("8.5")); }),
        Property("z", [](TFormObject3DProperty& p) { Retype(p.EditBoxZ, QStringLiteral("27.5")); }),
        MenuCommand("CameraAddItem"),
        MenuCommand("CameraActiveItem"),
        MenuCommand("CameraInitItem"),
        { "CameraAddItem then CameraDefaultItem",
            [](TFormObject3D& e) {
                e.CameraAddItem->trigger();
                e.CameraInitItem->trigger();
                emit e.CameraItem->aboutToShow();
                if (!e.CameraDefaultItem->isEnabled())
                    return false;
                e.CameraDefaultItem->trigger();
                return true;
            } },
        MenuCommand("SceneCullingItem"),
        MenuCommand("SceneShadowingItem"),
        PageEdit(0, "19.5"),
        PageEdit(1, "33.5"),
        PageEdit(2, "6.5"),
        { "wheel down", [](TFormObject3D& e) { return e.WheelTurned(true), true; } },
        { "wheel up", [](TFormObject3D& e) { return e.WheelTurned(false), true; } },
        ViewDrag("move drag", ToolMove, 0, false, ViewMiddle),
        ViewDrag("move right drag", ToolMove, 1, false, ViewMiddle),
        ViewDrag("rotate drag on y slider", ToolRotate, 0, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectY()); }),
        ViewDrag("rotate drag on x slider", ToolRotate, 0, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectX()); }),
        ViewDrag("rotate drag on z slider", ToolRotate, 0, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectZ()); }),
        ViewDrag("rotate right click on y slider", ToolRotate, 1, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectY()); }),
        ViewDrag("rotate right click on x slider", ToolRotate, 1, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectX()); }),
        ViewDrag("rotate right click on z slider", ToolRotate, 1, false,
            [](const TFormObject3D& e) { return SliderPoint(e.view->SliderRectZ()); }),
        ViewDrag("alt drag", ToolSelect, 0, true, ViewMiddle),
        ViewDrag("alt right drag", ToolSelect, 1, true, ViewMiddle),
        ViewDrag("select drag", ToolSelect, 0, false, ViewMiddle),
    };
    std::string account;
    for (const int32_t selected : { 1, 2 })
        for (const TSceneCommand& command : commands) {
            Run(selected, command, account);
            if (HasFatalFailure())
                return;
        }

    const std::string path = std::string(PW_TEST_DATA) + "/app/scene_commands.txt";
    // Line by line, so a difference names its command.
    test::ExpectKeptAccount(path, account);
}

// A key pressed on the named control of the current object's page, as a
// hand does it once the control has the focus; not offered where the page
// has no such control or it is disabled.
TSceneCommand PageKey(const char* name, Qt::Key key, const char* what)
{
    return { std::string(name) + " " + what, [name, key](TFormObject3D& e) {
                auto* control = e.PageControl->currentWidget()->findChild<QWidget*>(QString::fromLatin1(name));
                if (!control || !control->isEnabled())
                    return false;
                control->setFocus();
                QTest::keyClick(control, key);
                return true;
            } };
}

// The named division count of the current page retyped.
TSceneCommand PageCount(const char* name, const char* text)
{
    return { std::string(name) + " = " + text, [name, text](TFormObject3D& e) {
                auto* spin = e.PageControl->currentWidget()->findChild<QSpinBox*>(QString::fromLatin1(name));
                if (!spin || !spin->isEnabled())
                    return false;
                spin->setFocus();
                spin->selectAll();
                QTest::keyClick(spin, Qt::Key_Backspace);
                QTest::keyClicks(spin, QString::fromLatin1(text));
                return true;
            } };
}

// A plane template picked from the list.
TSceneCommand PlaneTemplate(int index)
{
    return { "ComboBoxPlaneTemplate " + std::to_string(index), [index](TFormObject3D& e) {
                QComboBox* combo = e.ComboBoxPlaneTemplate;
                if (e.PageControl->currentWidget() != e.TabSheetPlane)
                    return false;
                combo->setCurrentIndex(index);
                emit combo->activated(index);
                return true;
            } };
}

// Every control of every option page, on a scene that holds one object of
// each kind and two cameras, each selected in turn: the scene, the view,
// the list's picture and every control of the page afterwards are the ones
// kept in tests/data/app/scene_pages.txt, and undo gives the scene back.
TEST_F(SceneCommandsTest, EveryPageControlLeavesTheSceneThePageAndTheListKept)
{
    QTimer::singleShot(0, editor, [this] {
        editor->ObjectAddPlaneItem->trigger();
        CObject3D& plane = *editor->objects.GetCurrent();
        plane.MakePlane(150.0, 70.0, 3, 2);
        plane.px = -41.0, plane.pz = 17.0, plane.ry = 0.3;
        editor->ObjectAddRoofItem->trigger();
        CObject3D& roof = *editor->objects.GetCurrent();
        roof.MakeRoof(80.0, 30.0, 50.0, 0.3);
        roof.SetDivLong(2);
        roof.SetDivShort(3);
        roof.px = 20.0, roof.py = 40.0, roof.rz = 0.2;
        editor->ObjectAddStairwayItem->trigger();
        CObject3D& stairs = *editor->objects.GetCurrent();
        stairs.MakeStairway(60.0, 40.0, 90.0, 4);
        stairs.px = -70.0, stairs.pz = -20.0;
        CObject3D& box = *editor->objects.Get(2);
        box.SetDivLong(3);
        box.SetDivShort(2);
        box.Rebuild();
        // The standard camera at the working view, a second one elsewhere.
        editor->CameraAddItem->trigger();
        editor->scene.rx = 0.25;
        editor->scene.distance = 380.0;
        editor->scene.angle = 70.0;
        editor->scene.UpdateEye();
        editor->CameraAddItem->trigger();
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    panel->ShowObjectProperty(0);
    QApplication::processEvents();
    ASSERT_EQ(Stored().objects3D->GetCount(), 8);
    window->undo.Clear();
    withPage = true;

    const std::vector<TSceneCommand> commands = {
        { "nothing", [](TFormObject3D&) { return true; } },
        PageKey("EditBoxDivLong", Qt::Key_Up, "up"),
        PageKey("EditBoxDivShort", Qt::Key_Down, "down"),
        PageCount("EditBoxDivLong", "7"),
        PageCount("EditBoxDivShort", "5"),
        PageCount("EditBoxDivLong", "0"),
        PageCount("EditBoxDivShort", "2000"),
        // Past the largest count again: the count the box keeps, not the
        // digits typed.
        { "EditBoxDivShort = 2000, then 5000",
            [](TFormObject3D& e) {
                return PageCount("EditBoxDivShort", "2000").run(e) && PageCount("EditBoxDivShort", "5000").run(e);
            } },
        PageKey("EditPlaneDivLong", Qt::Key_Up, "up"),
        PageKey("EditPlaneDivShort", Qt::Key_Down, "down"),
        PageCount("EditPlaneDivLong", "7"),
        PageCount("EditPlaneDivShort", "5"),
        PlaneTemplate(1),
        PlaneTemplate(4),
        PageKey("EditRoofDivLong", Qt::Key_Up, "up"),
        PageKey("EditRoofDivShort", Qt::Key_Down, "down"),
        PageCount("EditRoofDivLong", "7"),
        PageCount("EditRoofDivShort", "5"),
        PageKey("TrackBarRoofCenter", Qt::Key_PageUp, "page up"),
        PageKey("TrackBarRoofCenter", Qt::Key_Home, "home"),
        PageKey("EditStairwayDivLong", Qt::Key_Up, "up"),
        PageKey("EditStairwayDivShort", Qt::Key_Up, "up"),
        PageKey("EditStairwayStep", Qt::Key_Down, "down"),
        PageCount("EditStairwayDivLong", "7"),
        PageCount("EditStairwayStep", "9"),
        PageKey("TrackBarCameraAngle", Qt::Key_PageDown, "page down"),
        PageKey("TrackBarCameraRot", Qt::Key_PageUp, "page up"),
        PageKey("CheckBoxDefaultCamera", Qt::Key_Space, "space"),
        { "CameraInitItem then ButtonCameraUpdate",
            [](TFormObject3D& e) {
                if (e.PageControl->currentWidget() != e.TabSheetCamera)
                    return false;
                e.CameraInitItem->trigger();
                QTest::mouseClick(e.ButtonCameraUpdate, Qt::LeftButton);
                return true;
            } },
        PageKey("CheckBoxObjAspect", Qt::Key_Space, "space"),
        PageEdit(1, "23.5"),
    };
    std::string account;
    for (int32_t selected = 1; selected < 6; ++selected)
        for (const TSceneCommand& command : commands) {
            Run(selected, command, account);
            if (HasFatalFailure())
                return;
        }
    // A scene is kept with a solid current: a camera's page is reached by a
    // press on its row in the editor's list.
    for (const int32_t camera : { 6, 7 })
        for (const TSceneCommand& command : commands) {
            const TSceneCommand pressed { "row " + std::to_string(camera) + " then " + command.name,
                [camera, run = command.run](TFormObject3D& e) {
                    const int32_t x = e.ViewportWidth() + 60;
                    const int32_t y = TFormObject3D::kPageHeight + TFormObject3D::kToolRowHeight
                        + CMangaViewList3D::kRowHeight * (e.objects.GetCount() - 1 - camera) + 20;
                    e.ClientMouseMove(x, y);
                    e.ClientMouseDown(x, y, 0);
                    e.ClientMouseUp(x, y, 0);
                    return run(e);
                } };
            Run(0, pressed, account);
            if (HasFatalFailure())
                return;
        }
    test::ExpectKeptAccount(std::string(PW_TEST_DATA) + "/app/scene_pages.txt", account);
}

} // namespace
} // namespace kiln
