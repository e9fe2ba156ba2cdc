// The scene editor: its working scene, option pages, menus and the object
// property dialog, and the road from the object panel through the editor
// onto the page and back with undo.
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "image/TFillInfo8.h"
#include "lists/CMangaViewList3D.h"
#include "platform/KeyState.h"

#include "app/FileDialogAnswer.h"
#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

class Object3DTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        MenuRoadSuite::SetUp();
        StartMainWindow({ "FormObject", "FormObject3D", "FormObject3DProperty" });
        editor = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
        property = qobject_cast<TFormObject3DProperty*>(main->FindForm("FormObject3DProperty"));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(property, nullptr);
        editor->FrameRect = NRECT(10, 20, 640, 480);
        editor->InitNewScene();
        editor->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (editor)
            editor->hide();
        MenuRoadSuite::TearDown();
    }
    CObject3D& Current() { return *editor->objects.GetCurrent(); }
    // Types text at the end of the edit, a key press and release per
    // character, as a hand does.
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static void Clear(QLineEdit* edit)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // A file in the scratch folder.
    std::string WriteFile(const char* name, const std::string& text) { return scratch.Put(name, text); }

    TFormObject3D* editor = nullptr;
    TFormObject3DProperty* property = nullptr;
};

// A small pyramid 2 wide, 4 high and 1 deep, standing off the origin.
const char* const kPyramid = "v 1 1 0\nv 3 1 0\nv 3 1 1\nv 1 1 1\nv 2 5 0.5\n"
                             "f 1 2 3 4\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";

TEST_F(Object3DTest, ANewSceneHoldsTheStageAndCountersStartAgain)
{
    editor->ObjectAddBoxItemClick();
    editor->ObjectAddBoxItemClick();
    EXPECT_EQ(Current().name, "Box2");
    // A new object stands on the ground over the origin, so the second box
    // lies on the first until one of them is moved.
    const CObject3D& first = *editor->objects.Get(1);
    EXPECT_EQ(first.px, 0.0);
    EXPECT_EQ(first.pz, 0.0);
    EXPECT_EQ(Current().px, first.px);
    EXPECT_EQ(Current().py, first.py);
    EXPECT_EQ(Current().pz, first.pz);
    editor->InitNewScene();
    ASSERT_EQ(editor->objects.GetCount(), 1);
    const CObject3D& stage = Current();
    EXPECT_EQ(stage.name, "Stage");
    EXPECT_TRUE(stage.IsStage());
    EXPECT_EQ(stage.planeSize.x, 364.0);
    EXPECT_EQ(stage.planeSize.z, 273.0);
    EXPECT_EQ(stage.GetDivLong(), 4);
    EXPECT_EQ(stage.GetDivShort(), 3);
    EXPECT_EQ(stage.color, 0xFFD0D0D0u);
    EXPECT_EQ(stage.py, 0.0);
    EXPECT_EQ(editor->view->viewRect.width, 640);
    EXPECT_EQ(editor->view->viewRect.height, 480);

    editor->NewObjectColor = 0x12345678u;
    editor->ObjectAddBoxItemClick();
    EXPECT_EQ(Current().name, "Box1");
    EXPECT_EQ(Current().color, 0xFF345678u);
    EXPECT_EQ(Current().boxSize.y, 100.0);
    editor->ObjectAddPlaneItemClick();
    EXPECT_EQ(Current().name, "Plane1");
    EXPECT_EQ(Current().planeSize.x, 200.0);
    editor->ObjectAddRoofItemClick();
    EXPECT_EQ(Current().name, "Roof1");
    EXPECT_EQ(Current().roofSize.y, 20.0);
    EXPECT_EQ(Current().roofSize.z, 30.0);
    editor->ObjectAddStairwayItemClick();
    EXPECT_EQ(Current().name, "Stairway1");
    EXPECT_EQ(Current().stairwaySize.n, 5);
    EXPECT_EQ(editor->objects.GetCount(), 5);
}

TEST_F(Object3DTest, TypedBoxSizesApplyAtEachKeyButTheDecimalPoint)
{
    editor->ObjectAddBoxItemClick();
    ASSERT_EQ(editor->PageControl->currentWidget(), editor->TabSheetBox);
    Clear(editor->EditBoxX);
    EXPECT_EQ(Current().boxSize.x, 100.0); // an empty text is no number
    const std::pair<char, double> steps[] = { { '1', 1.0 }, { '2', 12.0 }, { '.', 12.0 }, { '5', 12.5 } };
    for (const auto& [key, width] : steps) {
        Type(editor->EditBoxX, QString(QChar(key)));
        EXPECT_EQ(Current().boxSize.x, width) << key;
    }
    EXPECT_EQ(editor->EditBoxX->text(), QStringLiteral("12.5"));
    // Rebuilt: the box's corners lie at the new width.
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    Current().vertices.GetBounds(minX, maxX, minY, maxY, minZ, maxZ);
    EXPECT_DOUBLE_EQ(maxX - minX, 12.5);

    // "nan" and "inf" are no numbers: the width stays.
    for (const char* text : { "nan", "inf" }) {
        Clear(editor->EditBoxX);
        Type(editor->EditBoxX, QString::fromLatin1(text));
        EXPECT_EQ(Current().boxSize.x, 12.5) << text;
    }
}

// Roofs and stairways refill their page at each key; the decimal point
// must wait for its digit, or "12." is cut back to 12 and a 5 makes 125.
TEST_F(Object3DTest, TypedRoofAndStairwaySizesKeepTheirDecimals)
{
    struct Case {
        const char* what;
        void (*add)(TFormObject3D&);
        QLineEdit* (*edit)(TFormObject3D&);
        double (*size)(const CObject3D&);
    };
    const Case cases[] = {
        { "roof depth", [](TFormObject3D& e) { e.ObjectAddRoofItemClick(); },
            [](TFormObject3D& e) { return e.EditRoofZ; }, [](const CObject3D& o) { return o.roofSize.z; } },
        { "stairway height", [](TFormObject3D& e) { e.ObjectAddStairwayItemClick(); },
            [](TFormObject3D& e) { return e.EditStairwayY; }, [](const CObject3D& o) { return o.stairwaySize.y; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.add(*editor);
        QLineEdit* edit = c.edit(*editor);
        Clear(edit);
        const std::pair<char, double> steps[] = { { '1', 1.0 }, { '2', 12.0 }, { '.', 12.0 }, { '5', 12.5 } };
        for (const auto& [key, size] : steps) {
            Type(edit, QString(QChar(key)));
            EXPECT_EQ(c.size(Current()), size) << key;
        }
        EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
    }
}

// The editor has no Cancel button: Esc must not throw away the scene.
TEST_F(Object3DTest, EscLeavesTheEditorOpenWithItsScene)
{
    editor->ObjectAddBoxItemClick();
    Clear(editor->EditBoxX);
    Type(editor->EditBoxX, QStringLiteral("37"));
    QTest::keyClick(editor->EditBoxX, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->result(), 0);
    ASSERT_EQ(editor->objects.GetCount(), 2);
    EXPECT_EQ(Current().name, "Box1");
    EXPECT_EQ(Current().boxSize.x, 37.0);
}

TEST_F(Object3DTest, ACubeGreysItsLongDivision)
{
    editor->ObjectAddBoxItemClick();
    Current().SetDivLong(3);
    editor->UpdateOptionPanel();
    EXPECT_EQ(Current().GetDivLong(), 1);
    EXPECT_EQ(editor->EditBoxDivLong->text(), QStringLiteral("1"));
    EXPECT_FALSE(editor->EditBoxDivLong->isEnabled());
    EXPECT_FALSE(editor->LabelBoxLong->isEnabled());
    Clear(editor->EditBoxY);
    Type(editor->EditBoxY, QStringLiteral("120"));
    EXPECT_EQ(Current().boxSize.y, 120.0);
    EXPECT_TRUE(editor->EditBoxDivLong->isEnabled());
    EXPECT_EQ(Current().GetDivLong(), 1);

    // The arrows stay in 1..1024; typed counts are pulled in.
    editor->EditBoxDivShort->stepBy(-1);
    EXPECT_EQ(Current().GetDivShort(), 1);
    editor->EditBoxDivShort->stepBy(1);
    EXPECT_EQ(Current().GetDivShort(), 2);
    editor->EditBoxDivLong->setFocus();
    editor->EditBoxDivLong->selectAll();
    Type(editor->EditBoxDivLong, QStringLiteral("5000"));
    EXPECT_EQ(Current().GetDivLong(), 1024);
    EXPECT_EQ(editor->EditBoxDivLong->text(), QStringLiteral("1024"));
}

TEST_F(Object3DTest, PlaneTemplatesAndDivisionLabels)
{
    struct Case {
        int index;
        double x, z;
        int divLong, divShort;
        const char* longText;
        const char* shortText;
    };
    const Case cases[] = {
        { 1, 364, 273, 4, 3, "91 cm", "91 cm" }, // 六曡, on the stage
        { 4, 1600, 1600, 1, 16, "", "100 cm" }, // 16x16m
        { 0, 273, 273, 1, 3, "", "91 cm" },
    };
    for (const Case& c : cases) {
        emit editor->ComboBoxPlaneTemplate->activated(c.index);
        const CObject3D& stage = Current();
        EXPECT_TRUE(stage.IsStage());
        EXPECT_EQ(stage.planeSize.x, c.x);
        EXPECT_EQ(stage.planeSize.z, c.z);
        EXPECT_EQ(stage.GetDivLong(), c.divLong) << c.index;
        EXPECT_EQ(stage.GetDivShort(), c.divShort);
        EXPECT_EQ(editor->LabelPlaneLongValue->text(), QString::fromUtf8(c.longText));
        EXPECT_EQ(editor->LabelPlaneShortValue->text(), QString::fromUtf8(c.shortText));
        EXPECT_EQ(editor->ComboBoxPlaneTemplate->currentIndex(), -1);
    }

    // 200 x 400 at 4 / 2: 100 cm both.
    editor->ObjectAddPlaneItemClick();
    Clear(editor->EditPlaneZ);
    Type(editor->EditPlaneZ, QStringLiteral("400"));
    EXPECT_EQ(Current().planeSize.z, 400.0);
    Current().SetDivLong(4);
    Current().SetDivShort(2);
    editor->UpdateOptionPanel();
    EXPECT_EQ(editor->LabelPlaneLongValue->text(), QStringLiteral("100 cm"));
    EXPECT_EQ(editor->LabelPlaneShortValue->text(), QStringLiteral("100 cm"));
}

TEST_F(Object3DTest, RoofFillingKeepsEachRoofsOwnValues)
{
    editor->ObjectAddRoofItemClick();
    Current().SetDivShort(5);
    Current().roofSize.m = 0.25;
    editor->ObjectAddRoofItemClick();
    Current().SetDivShort(7);
    Current().roofSize.m = 0.8;
    editor->objects.SelectOnly(1);
    editor->UpdateOptionPanel();
    EXPECT_EQ(editor->TrackBarRoofCenter->value(), 25);
    EXPECT_EQ(editor->EditRoofDivShort->text(), QStringLiteral("5"));
    editor->objects.SelectOnly(2);
    editor->UpdateOptionPanel();
    EXPECT_EQ(editor->TrackBarRoofCenter->value(), 80);
    EXPECT_EQ(Current().GetDivShort(), 7);
    EXPECT_EQ(Current().roofSize.m, 0.8);
    EXPECT_EQ(editor->objects.Get(1)->roofSize.m, 0.25);
    // The slider is the user's: it moves the ridge.
    editor->TrackBarRoofCenter->setValue(40);
    EXPECT_DOUBLE_EQ(Current().roofSize.m, 0.4);
    EXPECT_EQ(editor->LabelRoofCenterValue->text(), QStringLiteral("0.4"));
}

TEST_F(Object3DTest, ModelImportAndProportionalSizes)
{
    // Upper-case extension, the file's name.
    ASSERT_TRUE(editor->AddModelFile(WriteFile("Chair.OBJ", kPyramid)));
    CObject3D& model = Current();
    EXPECT_EQ(model.name, "Chair.OBJ");
    EXPECT_EQ(model.kind, Object3DModel);
    EXPECT_EQ(model.color, 0xFF40FF40u);
    EXPECT_DOUBLE_EQ(model.modelInfo.y, 30.0);
    EXPECT_DOUBLE_EQ(model.modelInfo.x, 15.0);
    EXPECT_DOUBLE_EQ(model.modelInfo.z, 7.5);
    EXPECT_NEAR(model.py, -7.5, 1e-9); // the base at y 1 of 4 lands on the ground
    EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetObj);
    EXPECT_EQ(editor->EditObjZ->text(), QStringLiteral("7.5"));

    // Kept proportions: 60 high doubles all three.
    Clear(editor->EditObjY);
    Type(editor->EditObjY, QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(model.modelInfo.x, 30.0);
    EXPECT_DOUBLE_EQ(model.modelInfo.y, 60.0);
    EXPECT_DOUBLE_EQ(model.modelInfo.z, 15.0);
    EXPECT_EQ(editor->EditObjX->text(), QStringLiteral("30"));
    // Without, only the typed size.
    editor->CheckBoxObjAspect->setChecked(false);
    Clear(editor->EditObjX);
    Type(editor->EditObjX, QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(model.modelInfo.x, 8.0);
    EXPECT_DOUBLE_EQ(model.modelInfo.y, 60.0);

    // Mirrors flip the faces too; the OK is the scene's.
    const double before = model.vertices.At(0)->x;
    editor->ObjectConvertXItemClick();
    EXPECT_EQ(model.vertices.At(0)->x, 4.0 - before);

    // Other extensions and unreadable files warn and add nothing.
    const int32_t count = editor->objects.GetCount();
    EXPECT_FALSE(editor->AddModelFile(WriteFile("chair.txt", kPyramid)));
    EXPECT_FALSE(editor->AddModelFile(WriteFile("broken.obj", "v 1 x 2\n")));
    EXPECT_EQ(editor->objects.GetCount(), count);
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0], "不支持的格式");
}

// The model dialog starts in the folder of the file chosen last, not in
// one only browsed and cancelled.
TEST_F(Object3DTest, TheModelDialogStartsInTheFolderOfTheLastFileChosen)
{
    const std::string chair = WriteFile("models/Chair.obj", kPyramid);
    std::filesystem::create_directories(scratch / "browsed");
    QString startedIn;
    const auto add = [&](const test::FileDialogAnswer& answer) {
        test::AnswerNextFileDialog(answer, startedIn);
        emit editor->ObjectItem->aboutToShow();
        ASSERT_TRUE(editor->ObjectAddFileItem->isEnabled());
        editor->ObjectAddFileItem->trigger();
    };
    const int32_t count = editor->objects.GetCount();
    // It offers the model files' kinds (read before the answer, which comes
    // second).
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                offered = dialog->nameFilters();
    });
    add({ chair });
    ASSERT_EQ(editor->objects.GetCount(), count + 1);
    EXPECT_EQ(offered.join(QStringLiteral(" | ")).toStdString(), "3D-Model (*.obj *.mqo) | obj (*.obj) | mqo (*.mqo)");
    add({ {}, scratch / "browsed" });
    add({});
    EXPECT_EQ(startedIn.toStdString(), scratch / "models");
    EXPECT_EQ(editor->objects.GetCount(), count + 1);
}

// A mirror turns a model's faces inside out unless it also reverses their
// corners: with back faces hidden, the mirrored model must show the same
// picture as the same model built mirrored, faces outward, in its file.
TEST_F(Object3DTest, AMirroredModelShowsItsOutsideWithBackFacesHidden)
{
    // A pyramid leaning off its middle on all three axes.
    const double corners[5][3] = { { 1, 1, 0 }, { 3, 1, 0 }, { 3, 1, 1 }, { 1, 1, 1 }, { 2.5, 5, 0.25 } };
    const auto model = [&](int axis, const char* faces) {
        // Across the bounds 1..3, 1..5 and 0..1, whose sums are these.
        const double sums[3] = { 4, 6, 1 };
        std::string text;
        for (const auto& c : corners) {
            text += "v";
            for (int k = 0; k < 3; ++k)
                text += " " + std::to_string(k == axis ? sums[k] - c[k] : c[k]);
            text += "\n";
        }
        return text + faces;
    };
    const char* const outward = "f 1 2 3 4\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";
    const char* const reversed = "f 1 4 3 2\nf 5 2 1\nf 5 3 2\nf 5 4 3\nf 5 1 4\n";
    QWidget* client = editor->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    std::string file;
    editor->chooseModelFile = [&] { return file; };
    // A fresh scene with back faces hidden and the model the text describes.
    const auto show = [&](const std::string& text) {
        editor->InitNewScene();
        if (!editor->scene.culling)
            editor->SceneCullingItem->trigger();
        EXPECT_TRUE(editor->scene.culling);
        file = WriteFile("leaning.obj", text);
        const int32_t count = editor->objects.GetCount();
        editor->ObjectAddFileItem->trigger();
        EXPECT_EQ(editor->objects.GetCount(), count + 1);
        editor->Redraw();
        return client->grab().toImage();
    };
    const QImage unmirrored = show(model(-1, outward));
    struct Case {
        const char* name;
        QAction* item;
        int axis;
    };
    const Case cases[] = {
        { "x", editor->ObjectConvertXItem, 0 },
        { "y", editor->ObjectConvertYItem, 1 },
        { "z", editor->ObjectConvertZItem, 2 },
    };
    for (const Case& c : cases) {
        const QImage built = show(model(c.axis, reversed));
        EXPECT_NE(built, unmirrored) << c.name;
        show(model(-1, outward));
        emit editor->ObjectItem->aboutToShow();
        ASSERT_TRUE(c.item->isEnabled()) << c.name;
        c.item->trigger();
        EXPECT_EQ(client->grab().toImage(), built) << c.name;
    }
}

// The editor's three menus and the conversion submenu, item by item with
// their separators, in the order the user reads them.
TEST_F(Object3DTest, EachMenuKeepsItsItemsAndSeparatorsInOrder)
{
    const auto layout = [](const QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions())
            items.push_back(action->isSeparator() ? QStringLiteral("-")
                    : action->menu()              ? action->menu()->objectName()
                                                  : action->objectName());
        return items.join(' ').toStdString();
    };
    EXPECT_EQ(layout(editor->ObjectItem),
        "ObjectAddBoxItem ObjectAddPlaneItem ObjectAddRoofItem ObjectAddStairwayItem - ObjectAddFileItem - "
        "ObjectGroundItem ObjectBillboardItem - ObjectDupItem ObjectConvertItem ObjectDeleteItem - ObjectPropItem");
    EXPECT_EQ(layout(editor->ObjectConvertItem),
        "ObjectConvertBoxItem ObjectConvertPlaneItem ObjectConvertRoofItem - ObjectConvertNormalItem - "
        "ObjectConvertXItem ObjectConvertYItem ObjectConvertZItem - ObjectRotXItem ObjectRotYItem ObjectRotZItem");
    EXPECT_EQ(layout(editor->CameraItem), "CameraAddItem - CameraDefaultItem CameraActiveItem CameraInitItem");
    EXPECT_EQ(layout(editor->SceneItem), "SceneCullingItem SceneShadowingItem - SceneOverlayItem");

    // The Scene menu ticks each flag from the working scene, the one
    // apart from the other.
    for (const bool culling : { true, false }) {
        editor->scene.culling = culling;
        editor->scene.shadowing = !culling;
        emit editor->SceneItem->aboutToShow();
        EXPECT_EQ(editor->SceneCullingItem->isChecked(), culling);
        EXPECT_EQ(editor->SceneShadowingItem->isChecked(), !culling);
    }
}

TEST_F(Object3DTest, MenuRulesAndConversions)
{
    // The stage: no delete, no ground, no conversion.
    emit editor->ObjectItem->aboutToShow();
    EXPECT_FALSE(editor->ObjectDeleteItem->isEnabled());
    EXPECT_FALSE(editor->ObjectGroundItem->isEnabled());
    EXPECT_FALSE(editor->ObjectConvertItem->menuAction()->isEnabled());
    EXPECT_TRUE(editor->ObjectPropItem->isEnabled());
    emit editor->CameraItem->aboutToShow();
    EXPECT_FALSE(editor->CameraDefaultItem->isEnabled());

    // Plane 200 x 200 to roof and back to box.
    editor->ObjectAddPlaneItemClick();
    emit editor->ObjectItem->aboutToShow();
    EXPECT_TRUE(editor->ObjectConvertRoofItem->isEnabled());
    EXPECT_FALSE(editor->ObjectConvertPlaneItem->isEnabled());
    editor->ObjectConvertRoofItem->trigger();
    EXPECT_EQ(Current().kind, Object3DRoof);
    EXPECT_EQ(Current().roofSize.x, 200.0);
    EXPECT_EQ(Current().roofSize.y, 10.0);
    EXPECT_EQ(Current().roofSize.z, 200.0);
    EXPECT_EQ(Current().roofSize.m, 0.5);
    EXPECT_EQ(Current().name, "Plane1");
    editor->ObjectConvertBoxItemClick();
    EXPECT_EQ(Current().kind, Object3DBox);
    EXPECT_EQ(Current().boxSize.y, 10.0);
    EXPECT_EQ(Current().boxSize.z, 200.0);

    // A duplicate lies on its source.
    Current().px = 31.5;
    editor->ObjectDupItemClick();
    EXPECT_EQ(editor->objects.GetCurrentIndex(), 2);
    EXPECT_EQ(Current().px, 31.5);

    // Full: every add greyed, Ctrl+B does nothing.
    while (editor->objects.GetCount() < CObjects3DList::kCapacity)
        editor->objects.Add(nullptr)->MakeBox(1, 2, 3);
    editor->Relayout();
    EXPECT_FALSE(editor->ObjectAddBoxItem->isEnabled());
    EXPECT_FALSE(editor->ObjectAddFileItem->isEnabled());
    EXPECT_FALSE(editor->ObjectDupItem->isEnabled());
    editor->activateWindow();
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(editor->objects.GetCount(), CObjects3DList::kCapacity);
}

TEST_F(Object3DTest, CamerasTheStandardMarkAndTheCameraTab)
{
    editor->CameraAddItemClick();
    CObject3D& first = Current();
    EXPECT_EQ(first.name, "Camera1");
    EXPECT_TRUE(first.camera.defaultCamera);
    EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetCamera);
    EXPECT_TRUE(editor->CheckBoxDefaultCamera->isChecked());
    EXPECT_FALSE(editor->CheckBoxDefaultCamera->isEnabled());
    emit editor->CameraItem->aboutToShow();
    EXPECT_TRUE(editor->CameraDefaultItem->isEnabled());

    // 60 degrees: the working view at once, "刷新" stores it.
    EXPECT_FALSE(editor->ButtonCameraUpdate->isEnabled());
    editor->TrackBarCameraAngle->setValue(60);
    EXPECT_EQ(editor->scene.angle, 60.0);
    EXPECT_EQ(first.camera.angle, 90.0);
    EXPECT_TRUE(editor->ButtonCameraUpdate->isEnabled());
    QTest::mouseClick(editor->ButtonCameraUpdate, Qt::LeftButton);
    EXPECT_EQ(first.camera.angle, 60.0);
    EXPECT_TRUE(first.camera.defaultCamera);
    EXPECT_FALSE(editor->ButtonCameraUpdate->isEnabled());

    // A second camera elsewhere; deleting the standard one passes the mark
    // and the view jumps to the camera made current.
    editor->scene.distance = 321.0;
    editor->CameraAddItemClick();
    EXPECT_FALSE(Current().camera.defaultCamera);
    EXPECT_TRUE(editor->CheckBoxDefaultCamera->isEnabled());
    editor->CameraInitItemClick();
    editor->objects.SelectOnly(1);
    editor->ObjectDeleteItemClick();
    ASSERT_EQ(editor->objects.GetCount(), 2);
    EXPECT_EQ(Current().name, "Camera2");
    EXPECT_TRUE(Current().camera.defaultCamera);
    EXPECT_EQ(editor->scene.distance, 321.0);

    // Stored with a camera current: object 0 becomes current.
    CMangaVector object;
    object.InitScene3D("scene");
    editor->StoreToVector(object);
    EXPECT_EQ(object.objects3D->GetCurrentIndex(), 0);
    EXPECT_EQ(object.objects3D->GetCount(), 2);
}

// The three tool icons pressed over the editor's tool row: each says its
// own hint, and over the scene the pointer is what that tool does with
// the current object: the move tool's sizing cross over a box, a "no"
// sign over the stage it may not move or turn; the plain pointer to pick.
TEST_F(Object3DTest, EachToolSaysItsHintAndShowsItsPointerOverTheScene)
{
    editor->ObjectAddBoxItemClick();
    QWidget* client = editor->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    const int32_t left = client->width() - TFormObject3D::kPageWidth;
    const auto mouse = [client](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, client->mapToGlobal(at), button, held, {});
        QApplication::sendEvent(client, &event);
    };
    struct Case {
        const char* hint;
        Qt::CursorShape overBox, overStage;
    } cases[] = {
        { "[选择物体] 以单击选择操作对象", Qt::ArrowCursor, Qt::ArrowCursor },
        { "[移动物体] 拖动左键移动 / 拖动右键上下移动", Qt::SizeAllCursor, Qt::ForbiddenCursor },
        { "[旋转物体] 拖动界面的滑块按任意角度旋转 / 单击右键为0度", Qt::ArrowCursor, Qt::ForbiddenCursor },
    };
    // Back and forth, so that no tool inherits what the last one showed.
    for (int tool : { 1, 0, 2, 1 }) {
        const Case& c = cases[tool];
        const QPoint icon(left + TFormObject3D::kToolIconWidth * tool + 12, 8);
        mouse(QEvent::MouseButtonPress, icon);
        mouse(QEvent::MouseButtonRelease, icon);
        EXPECT_EQ(editor->StatusBar->currentMessage().toStdString(), c.hint) << tool;
        // The icons as shown: each on its light grey ground inside its
        // frame, the current one clear and the others dimmed.
        const QImage shown = client->grab().toImage();
        for (int other = 0; other < 3; ++other) {
            const QRgb corner = shown.pixel(left + TFormObject3D::kToolIconWidth * other + 1, 1);
            if (other == tool) {
                EXPECT_EQ(corner & 0xFFFFFFu, 0xF0F0F0u) << tool << " " << other;
                continue;
            }
            EXPECT_EQ(qRed(corner), qGreen(corner)) << tool << " " << other;
            EXPECT_EQ(qRed(corner), qBlue(corner)) << tool << " " << other;
            EXPECT_GT(qRed(corner), 0x90) << tool << " " << other;
            EXPECT_LT(qRed(corner), 0xF0) << tool << " " << other;
        }
        editor->objects.SelectOnly(1);
        mouse(QEvent::MouseMove, QPoint(120 + tool, 90));
        EXPECT_EQ(client->cursor().shape(), c.overBox) << tool;
        editor->objects.SelectOnly(0);
        ASSERT_TRUE(Current().IsStage());
        mouse(QEvent::MouseMove, QPoint(130 + tool, 95));
        EXPECT_EQ(client->cursor().shape(), c.overStage) << tool;
        mouse(QEvent::MouseMove, QPoint(left + 40, 200));
        EXPECT_EQ(client->cursor().shape(), Qt::ArrowCursor) << tool << ": over the list";
    }
}

// With the rotate tool, the status line says the box's own angles as the
// button of a click on it comes up.
TEST_F(Object3DTest, AClickWithTheRotateToolSaysTheBoxsAngles)
{
    editor->ObjectAddBoxItemClick();
    QWidget* client = editor->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    const int32_t left = client->width() - TFormObject3D::kPageWidth;
    const auto click = [client](QPoint at) {
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, client->mapToGlobal(at), Qt::LeftButton, held, {});
            QApplication::sendEvent(client, &event);
        }
    };
    click(QPoint(left + TFormObject3D::kToolIconWidth * 2 + 12, 8));
    ASSERT_EQ(editor->view->tool, ToolRotate);
    editor->objects.SelectOnly(1);
    Current().ry = 0.5;
    Current().rx = -0.25;
    Current().rz = 0.1;
    click(QPoint(120, 90));
    EXPECT_EQ(editor->StatusBar->currentMessage().toStdString(),
        "旋转: 28 [deg] / 前后倾斜: -14 [deg] / 左右倾斜: 5 [deg] (单击右键复位)");

    // With the select tool, a click on the box in the view makes it
    // current, and the list marks its row at once, as a whole fresh paint
    // of the window shows it.
    click(QPoint(left + 12, 8));
    ASSERT_EQ(editor->view->tool, ToolSelect);
    Current().ry = Current().rx = Current().rz = 0.0;
    editor->objects.SelectOnly(0);
    editor->UpdateOptionPanel();
    ASSERT_NE(editor->PageControl->currentWidget(), editor->TabSheetBox);
    editor->Redraw();
    click(QPoint(200, 160));
    ASSERT_EQ(editor->objects.GetCurrentIndex(), 1);
    EXPECT_EQ(editor->PageControl->currentWidget(), editor->TabSheetBox) << "the box's own options";
    const QImage shown = client->grab().toImage();
    editor->Redraw();
    EXPECT_TRUE(shown == client->grab().toImage());
}

// "Overlay with the canvas": the scene's picture shows the frame's part of
// the page behind the scene, squeezed to the picture's size, the page's dark
// corner where it lies; unticked, white again.
TEST_F(Object3DTest, TheOverlayShowsTheFramesPartOfThePageBehindTheScene)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 800, 600, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    // Dark over the frame's left half and its top quarter only.
    editor->FrameRect = NRECT(30, 90, 640, 480);
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    for (int32_t y = 90; y < 210; ++y)
        for (int32_t x = 30; x < 350; ++x)
            layer.pixels32.SetPixel(x, y, 0xFF000000u);
    const auto picture = [this](double fx, double fy) {
        const CImage32& image = *editor->view->renderImage;
        return image.GetPixel(int32_t(fx * image.width), int32_t(fy * image.height)) & 0xFFFFFFu;
    };
    // Just inside and just outside the dark part's right and lower edges.
    const std::pair<double, double> points[] = { { 0.45, 0.2 }, { 0.55, 0.2 }, { 0.2, 0.22 }, { 0.2, 0.28 } };
    const auto shown = [&] {
        std::string out;
        for (const auto& [fx, fy] : points) {
            const uint32_t p = picture(fx, fy);
            out += p == 0 ? 'd' : p == 0xFFFFFFu ? 'w' : '?';
        }
        return out;
    };
    EXPECT_EQ(shown(), "wwww");
    editor->SceneOverlayItem->trigger();
    ASSERT_TRUE(editor->SceneOverlayItem->isChecked());
    EXPECT_EQ(shown(), "dwdw");
    editor->SceneOverlayItem->trigger();
    EXPECT_EQ(shown(), "wwww");
}

TEST_F(Object3DTest, ToolKeysByKeyStateAndTheWheelOverControls)
{
    SetKeyDown('2', true);
    editor->FormKeyDown('2');
    SetKeyDown('2', false);
    EXPECT_EQ(editor->view->tool, ToolMove);
    EXPECT_NE(editor->StatusBar->currentMessage().indexOf(QString::fromUtf8("[移动物体]")), -1);

    // The wheel over a size edit zooms and leaves the edit alone.
    editor->ObjectAddBoxItemClick();
    const double distance = editor->scene.distance;
    QWheelEvent down(QPointF(5, 5), editor->EditBoxX->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->EditBoxDivShort, &down);
    EXPECT_LT(editor->scene.distance, distance);
    EXPECT_EQ(editor->EditBoxDivShort->text(), QStringLiteral("1"));

    // A press right of the third tool icon changes no tool.
    const int32_t left = editor->ViewportWidth();
    editor->ClientMouseDown(left + 80, 5, 0);
    editor->ClientMouseUp(left + 80, 5, 0);
    EXPECT_EQ(editor->view->tool, ToolMove);
    editor->ClientMouseDown(left + 50, 5, 0);
    editor->ClientMouseUp(left + 50, 5, 0);
    EXPECT_EQ(editor->view->tool, ToolRotate);
}

TEST_F(Object3DTest, PropertiesPickColoursAndPositions)
{
    editor->ObjectAddBoxItemClick();
    CObject3D& box = Current();
    box.px = 12.34;
    const uint32_t colour = box.color;
    // Cancel after picking: the old colour, NewObjectColor untouched.
    QTimer::singleShot(0, property, [&] {
        EXPECT_EQ(property->EditBoxX->text(), QStringLiteral("12.3"));
        property->FormMouseDown(70, 80);
        property->FormMouseUp();
        EXPECT_NE(box.color, colour);
        property->reject();
    });
    editor->ShowObjectProperties(editor->objects.GetCurrentIndex());
    EXPECT_EQ(box.color, colour);
    EXPECT_EQ(box.px, 12.34);
    EXPECT_EQ(editor->NewObjectColor, 0xFF40FF40u);

    // OK: the picked colour for the next box, positions with one decimal,
    // "nan" leaves the position.
    uint32_t picked = 0;
    QTimer::singleShot(0, property, [&] {
        property->FormMouseDown(70, 80);
        property->FormMouseUp();
        picked = box.color;
        property->EditBoxZ->setText(QStringLiteral("nan"));
        // The name stands chosen as the dialog opens: what is typed takes its place.
        Type(property->EditName, QStringLiteral("Table"));
        property->accept();
    });
    editor->ShowObjectProperties(editor->objects.GetCurrentIndex());
    EXPECT_EQ(box.name, "Table");
    EXPECT_EQ(box.px, 12.34);
    EXPECT_EQ(editor->NewObjectColor, picked);
    editor->ObjectAddBoxItemClick();
    EXPECT_EQ(Current().color, picked);

    QTimer::singleShot(0, property, [&] { property->accept(); });
    editor->objects.SelectOnly(1);
    editor->ShowObjectProperties(1);
    EXPECT_DOUBLE_EQ(editor->objects.Get(1)->px, 12.3);

    // An empty name greys OK; a camera shows no colour.
    editor->CameraAddItemClick();
    QTimer::singleShot(0, property, [&] {
        Clear(property->EditName);
        EXPECT_FALSE(property->BitBtnOk->isEnabled());
        Type(property->EditName, QStringLiteral("c"));
        EXPECT_TRUE(property->BitBtnOk->isEnabled());
        EXPECT_EQ(property->LabelR->text(), QStringLiteral("R : ---"));
        EXPECT_FALSE(property->EditBoxX->isEnabled());
        property->accept();
    });
    editor->ShowObjectProperties(editor->objects.GetCurrentIndex());
    EXPECT_EQ(editor->NewObjectColor, Current().color);
}

// The property dialog's colour: a box shows its colour in the swatch inside
// a red frame, its values and the picker; a camera, which has none, a
// chequer of 8-pixel squares in the swatch, the square and the hue strip,
// "---" values and no position; the next box its colour again.
TEST_F(Object3DTest, ThePropertyDialogShowsTheColourOrAChequer)
{
    editor->ObjectAddBoxItemClick();
    Current().color = 0xFF3070C0u;
    editor->CameraAddItemClick();
    const auto shown = [this](int32_t index) {
        std::string out;
        QTimer::singleShot(0, property, [&] {
            const QImage swatch = property->PaintBox->grab().toImage();
            const QImage square = property->PaintBoxGrad->grab().toImage();
            const QImage hue = property->PaintBoxHue->grab().toImage();
            char text[160];
            std::snprintf(text, sizeof text, "swatch %06x %06x %06x %06x square %06x %06x %06x hue %06x %06x",
                swatch.pixel(0, 0) & 0xFFFFFFu, swatch.pixel(1, 1) & 0xFFFFFFu, swatch.pixel(4, 4) & 0xFFFFFFu,
                swatch.pixel(8, 4) & 0xFFFFFFu, square.pixel(4, 4) & 0xFFFFFFu, square.pixel(8, 4) & 0xFFFFFFu,
                square.pixel(120, 120) & 0xFFFFFFu, hue.pixel(4, 4) & 0xFFFFFFu, hue.pixel(8, 4) & 0xFFFFFFu);
            out = text;
            for (QLabel* label : { property->LabelR, property->LabelG, property->LabelB })
                out += " " + label->text().toStdString() + (label->isEnabled() ? "" : "(off)");
            out += property->EditBoxX->isEnabled() ? " movable" : " fixed";
            property->reject();
        });
        editor->objects.SelectOnly(index);
        editor->ShowObjectProperties(index);
        return out;
    };
    const std::string box = shown(1);
    EXPECT_EQ(box.substr(0, 34), "swatch ff0000 ff0000 3070c0 3070c0") << box;
    EXPECT_NE(box.substr(42, 6), box.substr(56, 6)) << "the square shades: " << box;
    EXPECT_EQ(box.substr(box.find(" R :")), " R : 48 G : 112 B : 192 movable");
    const std::string camera = shown(2);
    EXPECT_EQ(camera,
        "swatch ffffff ffffff ffffff e0e0e0 square ffffff e0e0e0 ffffff hue ffffff e0e0e0 R : ---(off) G : "
        "---(off) B : ---(off) fixed");
    EXPECT_EQ(shown(1), box);
}

// A drag over the colour square with the mouse: the colour is the one the
// press, the move and the release pick at those points, the move at a point
// whose x and y differ.
TEST_F(Object3DTest, ADragOverTheColourSquarePicksAtThePointerAlongTheWay)
{
    editor->ObjectAddBoxItemClick();
    CObject3D& box = Current();
    // Both boxes start from one colour: the square shows its hue.
    constexpr uint32_t kStart = 0xFF102030u;
    box.color = kStart;
    const QPoint press(70, 80), moved(150, 110);
    uint32_t byHand = 0;
    QTimer::singleShot(0, property, [&] {
        property->FormMouseDown(press.x(), press.y());
        property->FormMouseMove(moved.x(), moved.y());
        property->FormMouseUp();
        byHand = box.color;
        property->accept();
    });
    editor->ShowObjectProperties(editor->objects.GetCurrentIndex());
    editor->ObjectAddBoxItemClick();
    CObject3D& second = Current();
    ASSERT_NE(&second, &box);
    QTimer::singleShot(0, property, [&] {
        const auto mouse = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            Send(property, QMouseEvent(type, at, property->mapToGlobal(at), button, held, {}));
        };
        mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
        property->accept();
    });
    second.color = kStart;
    editor->ShowObjectProperties(editor->objects.GetCurrentIndex());
    EXPECT_EQ(second.color, byHand);
    EXPECT_NE(byHand, kStart);
}

// The object panel's "3D 透视(&D)...": the editor, OK, the scene on the
// page; Edit > Undo takes it away. Then the editor on the scene, a model
// from a file, mirrored, OK; one undo takes the whole edit back.
class Object3DRoadTest : public test::MenuRoadSuite { };

TEST_F(Object3DRoadTest, ASceneOnThePageAndUndo)
{
    StartMainWindow({});
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* editor = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
    ASSERT_TRUE(panel && editor);
    emit panel->ObjectItem->aboutToShow();
    QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
    ASSERT_TRUE(item && item->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, editor, [&] {
        shown = editor->isVisible();
        SaveScreenshot(editor->grab().toImage(), "scene-editor");
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    CMangaVector& scene = *layer->vectors.objects.Get(0);
    EXPECT_EQ(scene.prop.kind, TMangaVectorKind::Scene3D);
    EXPECT_EQ(scene.prop.name, "3D 透视");
    ASSERT_NE(scene.objects3D, nullptr);
    ASSERT_EQ(scene.objects3D->GetCount(), 1);
    EXPECT_EQ(scene.objects3D->Get(0)->name, "Stage");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (3D)");
    SaveScreenshot(main->grab().toImage(), "scene-on-page");

    // The editor on it: a model from a file, mirrored, OK.
    const std::string file = scratch.Put("tower.obj", kPyramid);
    editor->chooseModelFile = [&] { return file; };
    QTimer::singleShot(0, editor, [&] {
        editor->ObjectAddFileItem->trigger();
        editor->ObjectConvertXItem->trigger();
        QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
    });
    panel->ShowObjectProperty(0);
    QApplication::processEvents();
    ASSERT_EQ(scene.objects3D->GetCount(), 2);
    EXPECT_EQ(scene.objects3D->Get(1)->name, "tower.obj");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector(3D)");
    SaveScreenshot(main->grab().toImage(), "model-on-page");

    // Closing the editor changes nothing, current object included.
    scene.objects3D->SelectOnly(0);
    QTimer::singleShot(0, editor, [&] {
        editor->ObjectAddBoxItemClick();
        editor->reject();
    });
    panel->ShowObjectProperty(0);
    EXPECT_EQ(scene.objects3D->GetCount(), 2);
    EXPECT_EQ(scene.objects3D->GetCurrentIndex(), 0);

    Pick("EditUndoItem", "EditItem");
    CMangaVector& back = *layer->vectors.objects.Get(0);
    EXPECT_EQ(back.objects3D->GetCount(), 1);
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
}

// Where a new scene goes: the exact box of the selected pixels, or, when
// the selection holds none (its tiles only zeros, as after erasing what was
// selected), 640 x 480 around the page point in the window's middle. Esc
// on the way leaves the editor open.
TEST_F(Object3DRoadTest, ANewSceneTakesTheSelectedBoxOrTheWindowsMiddle)
{
    StartMainWindow({});
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* editor = qobject_cast<TFormObject3D*>(main->FindForm("FormObject3D"));
    ASSERT_TRUE(panel && editor);
    Pick("SelectAllItem", "SelectItem");
    CMangaSelect* selection = window->engine->GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    const DPoint middle
        = window->view.Info().ScreenToDocUnrotated(window->Form->width() / 2, window->Form->height() / 2);

    struct Case {
        const char* what;
        NRECT selected; // null: nothing left selected
        NRECT expected;
    };
    const Case cases[] = {
        { "tiles of zeros", NRECT(), NRECT(0, 0, 640, 480) },
        { "a box inside one tile", NRECT(37, 53, 21, 9), NRECT(37, 53, 21, 9) },
        { "a box across tiles", NRECT(300, 170, 201, 99), NRECT(300, 170, 201, 99) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFillInfo8 fill; // stores its value
        selection->mask.FillRect(fill, 0, 0, window->engine->width, window->engine->height);
        ASSERT_TRUE(selection->mask.HasAnyTile());
        fill.value = 255;
        if (!c.selected.IsNull())
            selection->mask.FillRect(fill, c.selected.x, c.selected.y, c.selected.width, c.selected.height);
        const int32_t before = layer->vectors.objects.GetCount();
        emit panel->ObjectItem->aboutToShow();
        QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAdd3DItem"));
        ASSERT_TRUE(item && item->isEnabled());
        bool openAfterEsc = false;
        QTimer::singleShot(0, editor, [&] {
            editor->ObjectAddBoxItemClick();
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
            openAfterEsc = editor->isVisible();
            QTest::mouseClick(editor->BitBtnOk, Qt::LeftButton);
        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(openAfterEsc);
        ASSERT_EQ(layer->vectors.objects.GetCount(), before + 1);
        const CMangaVector& scene = *layer->vectors.objects.Get(before);
        ASSERT_NE(scene.objects3D, nullptr);
        EXPECT_EQ(scene.objects3D->GetCount(), 2) << "the box added before Esc";
        const NRECT& r = scene.rect;
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        if (c.selected.IsNull()) {
            EXPECT_NEAR(r.x + 320, middle.x, 1.0);
            EXPECT_NEAR(r.y + 240, middle.y, 1.0);
        } else {
            EXPECT_EQ(r.x, c.expected.x);
            EXPECT_EQ(r.y, c.expected.y);
        }
    }
}

} // namespace
} // namespace kiln
