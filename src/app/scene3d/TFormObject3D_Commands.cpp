// The scene editor's Object, Camera and Scene menus.
#include "app/files/DialogFolder.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/TMainForm.h"
#include "app/scene3d/TFormObject3D.h"
#include "app/scene3d/TFormObject3DProperty.h"
#include "platform/Cursor.h"
#include "scene3d/ModelImport.h"
#include "util/AppMessageBox.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kiln {

namespace {

constexpr uint32_t kModelColour = 0xFF40FF40u;
constexpr double kModelHeight = 30.0;
constexpr const char* kModelFilter = "3D-Model (*.obj;*.mqo)|*.obj;*.mqo|obj (*.obj)|*.obj|mqo (*.mqo)|*.mqo";

bool IsCamera(const CObject3D* object)
{
    return object && object->kind == Object3DCamera;
}

bool IsStage(const CObject3D* object)
{
    return object && object->IsStage();
}

bool IsKind(const CObject3D* object, std::initializer_list<TObject3DKind> kinds)
{
    return object && std::find(kinds.begin(), kinds.end(), object->kind) != kinds.end();
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

void TFormObject3D::UpdateMenus()
{
    ObjectItemClick();
    CameraItemClick();
    SceneItemClick();
}

void TFormObject3D::ObjectItemClick()
{
    const CObject3D* current = objects.GetCurrent();
    const bool room = objects.GetCount() < CObjects3DList::kCapacity;
    for (QAction* add :
        { ObjectAddBoxItem, ObjectAddPlaneItem, ObjectAddRoofItem, ObjectAddStairwayItem, ObjectAddFileItem })
        add->setEnabled(room);
    const bool solid = current && !IsCamera(current) && !IsStage(current);
    ObjectDupItem->setEnabled(room && solid);
    ObjectDeleteItem->setEnabled(current && !IsStage(current));
    ObjectConvertItem->menuAction()->setEnabled(current && !IsStage(current));
    ObjectGroundItem->setEnabled(solid);
    ObjectBillboardItem->setEnabled(solid);
    ObjectBillboardItem->setChecked(current && current->billboard);
    ObjectConvertBoxItem->setEnabled(IsKind(current, { Object3DPlane, Object3DRoof }));
    ObjectConvertPlaneItem->setEnabled(IsKind(current, { Object3DBox, Object3DRoof }));
    ObjectConvertRoofItem->setEnabled(IsKind(current, { Object3DBox, Object3DPlane }));
    const bool model = IsKind(current, { Object3DModel });
    for (QAction* reshape : { ObjectConvertNormalItem, ObjectConvertXItem, ObjectConvertYItem, ObjectConvertZItem,
             ObjectRotXItem, ObjectRotYItem, ObjectRotZItem })
        reshape->setEnabled(model);
    ObjectPropItem->setEnabled(true);
}

void TFormObject3D::CameraItemClick()
{
    CameraDefaultItem->setEnabled(objects.DefaultCameraIndex() != -1);
    CameraAddItem->setEnabled(objects.GetCount() < CObjects3DList::kCapacity);
}

void TFormObject3D::SceneItemClick()
{
    SceneCullingItem->setChecked(scene.culling);
    SceneShadowingItem->setChecked(scene.shadowing);
}

CObject3D* TFormObject3D::AddShape(const char* word, int32_t& counter)
{
    CObject3D* object = objects.Add(nullptr);
    if (!object)
        return nullptr;
    object->color = NewObjectColor | 0xFF000000u;
    counter += 1;
    object->name = word + std::to_string(counter);
    return object;
}

void TFormObject3D::ObjectAddBoxItemClick()
{
    if (CObject3D* box = AddShape("Box", objects.counters.box)) {
        box->MakeBox(100.0, 100.0, 100.0);
        box->DropToGround(0.0);
    }
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::ObjectAddPlaneItemClick()
{
    if (CObject3D* plane = AddShape("Plane", objects.counters.plane)) {
        plane->MakePlane(200.0, 200.0, 1, 1);
        plane->DropToGround(0.0);
    }
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::ObjectAddRoofItemClick()
{
    if (CObject3D* roof = AddShape("Roof", objects.counters.roof)) {
        roof->MakeRoof(100.0, 20.0, 30.0, 0.5);
        roof->DropToGround(0.0);
    }
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::ObjectAddStairwayItemClick()
{
    if (CObject3D* stairway = AddShape("Stairway", objects.counters.stairway)) {
        stairway->MakeStairway(100.0, 20.0, 20.0, 5);
        stairway->DropToGround(0.0);
    }
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::ObjectAddFileItemClick()
{
    std::string path;
    if (chooseModelFile) {
        path = chooseModelFile();
    } else {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Models from other systems often carry upper-case extensions.
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        QStringList filters;
        for (const std::string& filter : NameFilters(kModelFilter))
            filters << QString::fromStdString(filter);
        dialog.setNameFilters(filters);
        dialog.setDirectory(StartDialogFolder(filters));
        if (ExecFileDialog(dialog))
            path = dialog.selectedFiles().front().toStdString();
    }
    if (path.empty())
        return;
    AddModelFile(path);
}

bool TFormObject3D::AddModelFile(const std::string& path)
{
    bool added = false;
    {
        const WaitCursorScope wait;
        CVertices3D vertices;
        CMesh3D mesh;
        const std::string extension = LowerExtension(path);
        bool read = false;
        if (extension == ".obj")
            read = LoadObjModel(path, vertices, mesh);
        else if (extension == ".mqo")
            read = LoadMqoModel(path, vertices, mesh);
        if (read) {
            if (CObject3D* model = objects.Add(nullptr)) {
                model->SetModel(vertices, mesh, 10.0, kModelHeight, 10.0);
                model->color = kModelColour | 0xFF000000u;
                double x = model->modelInfo.x;
                double z = model->modelInfo.z;
                SizesFromY(*model, kModelHeight, x, z);
                model->SetModelSize(x, kModelHeight, z);
                model->DropToGround(0.0);
                model->name = std::filesystem::path(path).filename().string();
                added = true;
            }
        }
    }
    if (!added)
        AppMessageBox(static_cast<QWidget*>(this), "不支持的格式", kIconWarning, kButtonsOk);
    UpdateOptionPanel();
    Relayout();
    return added;
}

void TFormObject3D::ObjectGroundItemClick()
{
    if (CObject3D* current = objects.GetCurrent())
        current->DropToGround(0.0);
    Redraw();
}

void TFormObject3D::ObjectBillboardItemClick()
{
    if (CObject3D* current = objects.GetCurrent())
        current->billboard = !current->billboard;
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ObjectDupItemClick()
{
    objects.Duplicate(nullptr);
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ObjectConvertBoxItemClick()
{
    CObject3D* current = objects.GetCurrent();
    if (IsKind(current, { Object3DPlane }))
        current->MakeBox(current->planeSize.x, 1.0, current->planeSize.z);
    else if (IsKind(current, { Object3DRoof }))
        current->MakeBox(current->roofSize.x, current->roofSize.y, current->roofSize.z);
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ObjectConvertPlaneItemClick()
{
    CObject3D* current = objects.GetCurrent();
    if (IsKind(current, { Object3DBox }))
        current->MakePlane(current->boxSize.x, current->boxSize.z, 1, 1);
    else if (IsKind(current, { Object3DRoof }))
        current->MakePlane(current->roofSize.x, current->roofSize.z, 1, 1);
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ObjectConvertRoofItemClick()
{
    CObject3D* current = objects.GetCurrent();
    if (IsKind(current, { Object3DBox }))
        current->MakeRoof(current->boxSize.x, current->boxSize.y, current->boxSize.z, 0.5);
    else if (IsKind(current, { Object3DPlane }))
        current->MakeRoof(current->planeSize.x, 10.0, current->planeSize.z, 0.5);
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::ReshapeModel(const std::function<void(CObject3D&)>& change)
{
    if (CObject3D* model = CurrentOfKind(Object3DModel))
        change(*model);
    Redraw();
}

void TFormObject3D::ObjectConvertNormalItemClick()
{
    ReshapeModel([](CObject3D& model) { model.mesh.FlipFaces(); });
}

void TFormObject3D::ObjectConvertXItemClick()
{
    ReshapeModel([](CObject3D& model) {
        model.vertices.Mirror(true, false, false);
        model.mesh.FlipFaces();
    });
}

void TFormObject3D::ObjectConvertYItemClick()
{
    ReshapeModel([](CObject3D& model) {
        model.vertices.Mirror(false, true, false);
        model.mesh.FlipFaces();
    });
}

void TFormObject3D::ObjectConvertZItemClick()
{
    ReshapeModel([](CObject3D& model) {
        model.vertices.Mirror(false, false, true);
        model.mesh.FlipFaces();
    });
}

void TFormObject3D::ObjectRotXItemClick()
{
    ReshapeModel([](CObject3D& model) { model.vertices.Rotate90(true, false, false); });
}

void TFormObject3D::ObjectRotYItemClick()
{
    ReshapeModel([](CObject3D& model) { model.vertices.Rotate90(false, true, false); });
}

void TFormObject3D::ObjectRotZItemClick()
{
    ReshapeModel([](CObject3D& model) { model.vertices.Rotate90(false, false, true); });
}

void TFormObject3D::ObjectDeleteItemClick()
{
    if (objects.GetCurrent()) {
        objects.DeleteCurrent();
        if (const CObject3D* current = CurrentOfKind(Object3DCamera))
            scene.SetCamera(*current);
    }
    UpdateOptionPanel();
    Relayout();
}

void TFormObject3D::ObjectPropItemClick()
{
    if (objects.GetCount() > 0)
        ShowObjectProperties(objects.GetCurrentIndex());
}

void TFormObject3D::CameraAddItemClick()
{
    CObject3D* camera = objects.Add(nullptr);
    if (camera) {
        camera->MakeCamera(scene.Camera());
        objects.counters.camera += 1;
        camera->name = "Camera" + std::to_string(objects.counters.camera);
        if (objects.CountKind(Object3DCamera) == 1)
            camera->camera.defaultCamera = true;
    }
    UpdateOptionPanel();
    // A new row as the adds make one: the list's scroll range grows with it.
    Relayout();
}

void TFormObject3D::CameraDefaultItemClick()
{
    if (const CObject3D* standard = objects.Get(objects.DefaultCameraIndex()))
        scene.SetCamera(*standard);
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::CameraActiveItemClick()
{
    if (const CObject3D* current = objects.GetCurrent()) {
        scene.ResetCamera();
        scene.target = CVector3D(current->px, current->py, current->pz);
        scene.UpdateEye();
    }
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::CameraInitItemClick()
{
    scene.ResetCamera();
    UpdateOptionPanel();
    Redraw();
}

void TFormObject3D::SceneCullingItemClick()
{
    scene.culling = !scene.culling;
    Redraw();
}

void TFormObject3D::SceneShadowingItemClick()
{
    scene.shadowing = !scene.shadowing;
    Redraw();
}

void TFormObject3D::SceneOverlayItemClick()
{
    // The action has inverted its tick already.
    Redraw();
    view->background = SceneOverlayItem->isChecked() ? overlay.get() : nullptr;
    Relayout();
}

void TFormObject3D::ShowObjectProperties(int32_t index)
{
    CObject3D* object = objects.Get(index);
    auto* dialog = qobject_cast<TFormObject3DProperty*>(m_main.FindForm("FormObject3DProperty"));
    if (!object || !dialog)
        return;
    const uint32_t colour = object->color;
    const double px = object->px, py = object->py, pz = object->pz;
    dialog->ShowObject(*object);
    dialog->BitBtnOk->setEnabled(true);
    dialog->BitBtnCancel->setEnabled(true);
    if (dialog->exec() == QDialog::Accepted) {
        object->name = dialog->EditName->text().toStdString();
        NewObjectColor = dialog->colour;
        std::optional<double> position[3];
        const QLineEdit* edits[3] = { dialog->EditBoxX, dialog->EditBoxY, dialog->EditBoxZ };
        for (int i = 0; i < 3; ++i)
            position[i] = ParseEditNumber(edits[i]->text().toStdString());
        if (position[0] && position[1] && position[2]) {
            object->px = *position[0];
            object->py = *position[1];
            object->pz = *position[2];
        }
    } else {
        object->color = colour | 0xFF000000u;
        object->px = px;
        object->py = py;
        object->pz = pz;
    }
    Redraw();
}

} // namespace kiln
