#pragma once
#include "app/panels/objects/ObjectAddDialogs.h"
#include "app/panels/objects/ObjectEditDialog.h"
#include "image/CImage32.h"
#include "lists/CScene3DView.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "util/NRECT.h"

#include <QDialog>
#include <QSpinBox>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QStatusBar;
class QTimer;

namespace kiln {

class CBitmapWindow;
class CHookMessage;
class CImageView;
class CMangaViewList3D;
class QtViewScrollBar;
class QtViewWindow;
class TFormObject3DProperty;
class TMainForm;

// A division or step count: the edit and its up-down in one. Any digits may
// be typed (the editor pulls them into 1..1024 itself), and the arrows step
// through the editor rather than through the box.
class CDivisionSpin : public QSpinBox {
    Q_OBJECT
public:
    explicit CDivisionSpin(QWidget* parent);
    void stepBy(int steps) override;
    // The count shown, whatever was typed.
    void Show(int32_t value);
    // Called for an arrow with +1 or -1.
    std::function<void(int)> onStep;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// "3D 透视": the modal editor of the 3D scene held by a vector object. It
// edits a working copy (objects and scene), which the object panel writes
// into the vector object on OK. Left the viewport, right the tool row, one
// option page per object kind, the object list and OK; menus Object, Camera
// and Scene. Made once at start-up and reused, so the tool, the overlay
// tick, NewObjectColor and the window's size last between openings.
class TFormObject3D : public QDialog, public IObject3DDialog {
    Q_OBJECT
public:
    static constexpr int32_t kToolRowHeight = 20;
    static constexpr int32_t kToolIconWidth = 24;
    static constexpr int32_t kPageWidth = 196;
    static constexpr int32_t kPageHeight = 133;
    static constexpr int32_t kScrollWidth = 17;
    static constexpr int32_t kOkPanelWidth = 196;
    static constexpr int32_t kOkPanelHeight = 34;
    static constexpr int32_t kStatusHeight = 19;
    static constexpr int32_t kClientWidth = 634;
    static constexpr int32_t kClientHeight = 486;
    static constexpr int32_t kMaxDivisions = 1024;

    explicit TFormObject3D(TMainForm& main);
    ~TFormObject3D() override;

    // IObject3DDialog: the object panel's "3D 透视(&D)...".
    void SetSceneRect(const NRECT& rect) override { FrameRect = rect; }
    void InitNewScene() override;
    bool Execute() override;
    void StoreToVector(CMangaVector& object) override;

    void LoadFromVector(const CMangaVector& object);
    // The object panel's property command on a scene (kind 31).
    IObjectEditDialog& EditDialog();

    // Refresh operations.
    void Redraw();
    void PaintAll();
    void Relayout();
    void UpdateOptionPanel();
    void UpdateStatusText();
    void UpdateCameraButton();
    void UpdateCursor();

    // Option pages (TFormObject3D_Panels.cpp).
    void ApplyBoxPanel();
    void ApplyPlanePanel();
    void ApplyRoofPanel(bool refill);
    void ApplyStairwayPanel();
    void ApplyModelPanel();
    void ApplyCameraPanel();
    void StepDivisionEdit(CDivisionSpin* edit, int step);
    void PlaneTemplateSelect(int index);
    // A model size typed into one of the three edits (0 x, 1 y, 2 z).
    void ModelSizeTyped(int axis);
    void ButtonCameraUpdateClick();
    void CheckBoxDefaultCameraClick();
    // The two other sizes that keep the model's proportions.
    static void SizesFromX(const CObject3D& model, double x, double& y, double& z);
    static void SizesFromY(const CObject3D& model, double y, double& x, double& z);
    static void SizesFromZ(const CObject3D& model, double z, double& x, double& y);

    // Menu commands (TFormObject3D_Commands.cpp).
    void ObjectItemClick();
    void CameraItemClick();
    void SceneItemClick();
    void ObjectAddBoxItemClick();
    void ObjectAddPlaneItemClick();
    void ObjectAddRoofItemClick();
    void ObjectAddStairwayItemClick();
    void ObjectAddFileItemClick();
    // The file part of ObjectAddFileItemClick; false (after the warning)
    // when no reader takes the file.
    bool AddModelFile(const std::string& path);
    void ObjectGroundItemClick();
    void ObjectBillboardItemClick();
    void ObjectDupItemClick();
    void ObjectConvertBoxItemClick();
    void ObjectConvertPlaneItemClick();
    void ObjectConvertRoofItemClick();
    void ObjectConvertNormalItemClick();
    void ObjectConvertXItemClick();
    void ObjectConvertYItemClick();
    void ObjectConvertZItemClick();
    void ObjectRotXItemClick();
    void ObjectRotYItemClick();
    void ObjectRotZItemClick();
    void ObjectDeleteItemClick();
    void ObjectPropItemClick();
    void CameraAddItemClick();
    void CameraDefaultItemClick();
    void CameraActiveItemClick();
    void CameraInitItemClick();
    void SceneCullingItemClick();
    void SceneShadowingItemClick();
    void SceneOverlayItemClick();

    // The property dialog on the object at the index (Part of the editor).
    void ShowObjectProperties(int32_t index);

    // Client-area events (client coordinates, button 0 left, 1 right,
    // 2 middle).
    void ClientMouseDown(int32_t x, int32_t y, int button);
    void ClientMouseMove(int32_t x, int32_t y);
    void ClientMouseUp(int32_t x, int32_t y, int button);
    // True when it opened the property dialog.
    bool ClientDblClick();
    // A wheel turn: down zooms in.
    void WheelTurned(bool down);
    void FormKeyDown(int virtualKey);
    void SetTool(TSceneTool tool);

    // The viewport's width: the page control's left edge.
    int32_t ViewportWidth() const;
    int32_t ViewportHeight() const;

    // Working state.
    CObjects3DList objects;
    CScene3D scene;
    CObjects3DList BackupObjects;
    CScene3D BackupScene;
    std::unique_ptr<CScene3DView> view;
    std::unique_ptr<CMangaViewList3D> list;
    NRECT FrameRect;
    uint32_t NewObjectColor = 0xFF40FF40u;
    int StatusMode = 0;
    uint8_t mouseButton = 0;
    bool buttonDown = false;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    std::array<CImage32, 6> kindIcons;
    std::array<CImage32, 3> axisIcons;
    std::array<CImage32, 3> toolIcons;
    std::unique_ptr<CImageView> toolRow;
    std::unique_ptr<CImageView> overlay;
    // Chooses the model file; empty for cancel. Tests replace it.
    std::function<std::string()> chooseModelFile;

    // Controls.
    QMenuBar* MainMenu = nullptr;
    QMenu* ObjectItem = nullptr;
    QAction* ObjectAddBoxItem = nullptr;
    QAction* ObjectAddPlaneItem = nullptr;
    QAction* ObjectAddRoofItem = nullptr;
    QAction* ObjectAddStairwayItem = nullptr;
    QAction* ObjectAddFileItem = nullptr;
    QAction* ObjectGroundItem = nullptr;
    QAction* ObjectBillboardItem = nullptr;
    QAction* ObjectDupItem = nullptr;
    QMenu* ObjectConvertItem = nullptr;
    QAction* ObjectConvertBoxItem = nullptr;
    QAction* ObjectConvertPlaneItem = nullptr;
    QAction* ObjectConvertRoofItem = nullptr;
    QAction* ObjectConvertNormalItem = nullptr;
    QAction* ObjectConvertXItem = nullptr;
    QAction* ObjectConvertYItem = nullptr;
    QAction* ObjectConvertZItem = nullptr;
    QAction* ObjectRotXItem = nullptr;
    QAction* ObjectRotYItem = nullptr;
    QAction* ObjectRotZItem = nullptr;
    QAction* ObjectDeleteItem = nullptr;
    QAction* ObjectPropItem = nullptr;
    QMenu* CameraItem = nullptr;
    QAction* CameraAddItem = nullptr;
    QAction* CameraDefaultItem = nullptr;
    QAction* CameraActiveItem = nullptr;
    QAction* CameraInitItem = nullptr;
    QMenu* SceneItem = nullptr;
    QAction* SceneCullingItem = nullptr;
    QAction* SceneShadowingItem = nullptr;
    QAction* SceneOverlayItem = nullptr;

    CBitmapWindow* Client = nullptr;
    QStackedWidget* PageControl = nullptr;
    QWidget* TabSheetBox = nullptr;
    QWidget* TabSheetPlane = nullptr;
    QWidget* TabSheetCamera = nullptr;
    QWidget* TabSheetRoof = nullptr;
    QWidget* TabSheetStairway = nullptr;
    QWidget* TabSheetObj = nullptr;
    QLineEdit* EditBoxX = nullptr;
    QLineEdit* EditBoxY = nullptr;
    QLineEdit* EditBoxZ = nullptr;
    QLabel* LabelBoxLong = nullptr;
    CDivisionSpin* EditBoxDivLong = nullptr;
    CDivisionSpin* EditBoxDivShort = nullptr;
    QLineEdit* EditPlaneX = nullptr;
    QLineEdit* EditPlaneZ = nullptr;
    QLabel* LabelPlaneLong = nullptr;
    CDivisionSpin* EditPlaneDivLong = nullptr;
    CDivisionSpin* EditPlaneDivShort = nullptr;
    QLabel* LabelPlaneLongValue = nullptr;
    QLabel* LabelPlaneShortValue = nullptr;
    QComboBox* ComboBoxPlaneTemplate = nullptr;
    QSlider* TrackBarCameraAngle = nullptr;
    QLabel* LabelCameraAngleValue = nullptr;
    QSlider* TrackBarCameraRot = nullptr;
    QLabel* LabelCameraRotValue = nullptr;
    QCheckBox* CheckBoxDefaultCamera = nullptr;
    QPushButton* ButtonCameraUpdate = nullptr;
    QLineEdit* EditRoofX = nullptr;
    QLineEdit* EditRoofY = nullptr;
    QLineEdit* EditRoofZ = nullptr;
    QLabel* LabelRoofLong = nullptr;
    CDivisionSpin* EditRoofDivLong = nullptr;
    CDivisionSpin* EditRoofDivShort = nullptr;
    QSlider* TrackBarRoofCenter = nullptr;
    QLabel* LabelRoofCenterValue = nullptr;
    QLineEdit* EditStairwayX = nullptr;
    QLineEdit* EditStairwayY = nullptr;
    QLineEdit* EditStairwayZ = nullptr;
    QLabel* LabelStairwayLong = nullptr;
    CDivisionSpin* EditStairwayDivLong = nullptr;
    CDivisionSpin* EditStairwayDivShort = nullptr;
    CDivisionSpin* EditStairwayStep = nullptr;
    QLineEdit* EditObjX = nullptr;
    QLineEdit* EditObjY = nullptr;
    QLineEdit* EditObjZ = nullptr;
    QCheckBox* CheckBoxObjAspect = nullptr;
    QScrollBar* ScrollBar = nullptr;
    QWidget* PanelOk = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* Timer = nullptr;

    // Set while a page is filled: its controls' changes are not the user's.
    bool filling = false;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SceneEditDialog;

    void BuildMenus();
    void BuildPages();
    void BuildIcons();
    void InstallHooks();
    // A key released in one of the pages' edits; false for other controls.
    bool PageKeyReleased(QObject* watched, const QKeyEvent& key);
    void PlaceControls();
    void RebuildOverlay();
    void ShowToolHint(TSceneTool tool);
    // The current object when it is of the kind, else null.
    CObject3D* CurrentOfKind(TObject3DKind kind) const;
    // A box, plane, roof or stairway added with the editor's colour.
    CObject3D* AddShape(const char* word, int32_t& counter);
    // The current model reshaped and redrawn.
    void ReshapeModel(const std::function<void(CObject3D&)>& change);
    // The enabled states of all three menus, for their opening and for a
    // shortcut.
    void UpdateMenus();
    void FillDivisions(
        const CObject3D& object, QLabel* longLabel, CDivisionSpin* longEdit, CDivisionSpin* shortEdit, bool equalSides);
    bool ReadDivisions(CObject3D& object, CDivisionSpin* longEdit, CDivisionSpin* shortEdit);

    TMainForm& m_main;
    std::unique_ptr<QtViewWindow> m_window;
    std::unique_ptr<QtViewScrollBar> m_bar;
    std::vector<std::unique_ptr<CHookMessage>> m_hooks;
    std::unique_ptr<SceneEditDialog> m_editDialog;
    TFormObject3DProperty* m_property = nullptr;
};

// Numbers typed into the editor's edits: C locale, the whole text; an empty
// text and "nan" or "inf" are not numbers.
std::optional<double> ParseEditNumber(const std::string& text);

} // namespace kiln
