// The property command: the dialog that fits the double-clicked row of a
// raster layer or the kind of a vector object, and the one undo record of
// its OK.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/filters/TFormFilterLevel.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObjectText.h"
#include "commands/objects/VectorObjectEdits.h"
#include "dialogs/TFormDither.h"
#include "dialogs/TFormObjectImg.h"
#include "dialogs/TFormObjectProperty.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/CImage8.h"
#include "image/TBltInfo32.h"
#include "lists/CMangaViewObject.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/SmallMath.h"
#include "vector/VectorIcon.h"
#include "vector/VectorText.h"
#include "view/CMangaViewBCB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolButton>
#include <optional>

namespace kiln {

namespace {

constexpr int kMsgLayerLocked = 137;
constexpr int kMsgMissingFont = 89;
constexpr int kMsgEditText = 198;
constexpr int kMsgEditTexts = 200;
// The raster information view's boxes, from the top.
constexpr int32_t kInfoBoxHeight = 70;
const char* const kPropertyCaption = "Vector Property";

// The size of an image object's raster at its depth; 1 x 1 at no depth.
void RasterSize(const CMangaVector& object, int32_t& w, int32_t& h)
{
    // The 1 x 1 default stays when the depth is none of the three below, so the aspect fit in
    // EditImageProperty is not handed an empty size for an object without a raster.
    w = h = 1;
    if (object.bpp == 32) {
        w = object.image32.Width();
        h = object.image32.Height();
    } else if (object.bpp == 8) {
        w = object.image8.Width();
        h = object.image8.Height();
    } else if (object.bpp == 1) {
        w = object.image1.Width();
        h = object.image1.Height();
    }
}

// The shape property dialog as the command's editor: the controls and the
// saved properties from the object, and back.
class ShapePropertyEditor final : public IObjectEditDialog {
public:
    // The form is borrowed, not owned, so it has to outlive the editor built around it.
    explicit ShapePropertyEditor(TFormObjectProperty& form)
        : m_form(form)
    {
    }
    void Load(CMangaVector& object) override
    {
        // The copy that Restore writes back is kept in the form itself, so Load has to run on the
        // same object before Restore may be called.
        m_form.SetProps(object);
        m_form.savedProps = object.prop;
    }
    bool Run() override { return m_form.exec() == QDialog::Accepted; }
    void Restore(CMangaVector& object) override { object.prop = m_form.savedProps; }
    void Store(CMangaVector& object) override
    {
        object.prop.name = m_form.EditName->text().toStdString();
        m_form.GetProps(object.prop);
    }

private:
    TFormObjectProperty& m_form;
};

} // namespace

// The index is the row of a vector object; a raster layer ignores it and goes by the mouse
// position instead. The checks run from the outside in: window, layer, lock, object. The kind of
// the object then picks one of three editors. These return nothing, so the closing announcement
// goes out whether the dialog was accepted or cancelled.
void TFormObject::ShowObjectProperty(int32_t index)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    // A page without layers has nothing to show.
    if (!layer)
        return;
    CMangaEngine& document = *window->engine;
    const int32_t li = document.GetActiveLayerIndex();
    const auto locked = [this] {
        AppMessageBox(static_cast<QWidget*>(this), GetMessageText(kMsgLayerLocked), kIconWarning, kButtonsOk);
    };
    if (!layer->IsVector()) {
        if (layer->prop.locked) {
            locked();
            return;
        }
        ShowRasterProperty(document, *layer, li);
        return;
    }
    // This test comes before the lock test, so a double-click that hit no object on a locked
    // vector layer ends quietly instead of raising the warning.
    if (index == -1)
        return;
    if (layer->prop.locked) {
        locked();
        return;
    }
    CMangaVector* object = layer->vectors.objects.Get(index);
    // A row without an object ends here, before its bounds and kind are read. EditOtherProperty
    // relies on this test, as it does not repeat it.
    if (!object)
        return;
    // This counts the selection, not the clicked row. Two or more selected objects turn the text
    // command into an edit of all selected texts; the image and other kinds still edit only the
    // object at index.
    const bool multi = layer->vectors.CountSelected() >= 2;
    if (!multi) {
        // Brings a single object into view before its dialog opens. Only the centre is tested:
        // bounds with x 100 and width 50 give cx 125, and if that maps to screen x 800 in a view
        // 800 wide, it counts as outside, because valid positions end at 799. An object whose
        // centre is visible leaves the view where it is, even when its edges are cut off.
        const NRECT bounds = object->GetBounds();
        const int32_t cx = bounds.x + bounds.width / 2;
        const int32_t cy = bounds.y + bounds.height / 2;
        const DPoint at = window->view.DocToScreen(cx, cy);
        if (at.x < 0 || at.y < 0 || at.x >= window->view.GetWidth() || at.y >= window->view.GetHeight()) {
            const WaitCursorScope wait;
            window->view.CenterOn(cx, cy);
            window->FormResize();
        }
    }
    switch (object->prop.kind) {
    case TMangaVectorKind::Text:
        EditTextProperty(*window, *layer, index, multi);
        break;
    case TMangaVectorKind::Image:
        EditImageProperty(*window, *layer, index);
        break;
    default:
        EditOtherProperty(*window, *layer, index);
        break;
    }
    // The layer's thumbnail shows its objects.
    Announce(m_main, TChange::Objects(window->engine->GetActiveLayerIndex()), window);
}

// The kind of raster layer decides what the click means. A 1-bit layer has a single dialog,
// wherever the click fell, while 8-bit and 32-bit layers are split into boxes of kInfoBoxHeight
// and the box under the mouse picks the action.
void TFormObject::ShowRasterProperty(CMangaEngine& document, CMangaLayer& layer, int32_t li)
{
    if (layer.kind == TLayerKind::Bits1) {
        auto* dither = qobject_cast<TFormDither*>(m_main.FindForm("FormDither"));
        if (dither && dither->Execute(document))
            Repaint();
        return;
    }
    // Without a list the position is -1, which both branches below treat as the first box: -1 is
    // less than 70, and -1 / 70 truncates to 0.
    const int32_t y = objectList ? objectList->mouseY : -1;
    auto* level = qobject_cast<TFormFilterLevel*>(m_main.FindForm("FormFilterLevel"));
    if (layer.kind == TLayerKind::Bits8) {
        // Positions up to 69 open the level dialog, 70 to 139 the layer's halftone dialog, and
        // anything lower on the panel does nothing. A missing level form ends the first case
        // without falling through to the halftone.
        if (y < kInfoBoxHeight) {
            if (level)
                level->Execute(0);
        } else if (y < 2 * kInfoBoxHeight && objectDialogs.layerHalftone) {
            objectDialogs.layerHalftone(li);
        }
        return;
    }
    // The box number is also the argument of the level dialog: y 30 gives 0 and y 75 gives 1,
    // while y 140 gives 2 and is refused.
    const int32_t row = y / kInfoBoxHeight;
    if (layer.kind == TLayerKind::Bits32 && row < 2 && level)
        level->Execute(row);
}

// Edits one text with a live preview, or all selected texts without one. In the single case the
// dialog may redraw the object while it is open, so both ways out first put the object back from
// the working copy; OK then applies the controls again inside the undoable edit.
void TFormObject::EditTextProperty(TMDIChild& window, CMangaLayer& layer, int32_t index, bool multi)
{
    auto* dialog = qobject_cast<TFormObjectText*>(m_main.FindForm("FormObjectText"));
    CMangaVector* object = layer.vectors.objects.Get(index);
    if (!dialog || !object)
        return;
    CMangaEngine& document = *window.engine;
    const std::string face = object->GetFontName();
    int32_t found = -1;
    // The user is asked only when the font is not found, and cancelling leaves before the dialog
    // or the object has been touched.
    if (!m_main.fonts.Find(face, found)
        && AppMessageBox(static_cast<QWidget*>(&window), GetMessageText(kMsgMissingFont) + "\n\n" + face, kIconWarning,
               kButtonsOkCancel)
            != kResultOk)
        return;
    const int32_t savedX = object->GetX();
    const int32_t savedY = object->GetY();
    {
        // The wait cursor covers only the filling of the dialog. Its scope closes before exec, so
        // the user works in the dialog with the normal cursor.
        const WaitCursorScope wait;
        dialog->LoadFonts();
        dialog->LoadFromObject(*object);
        // This snapshot has to be taken before exec, while the object is still unchanged, since
        // cancel and OK both restore from it.
        dialog->workingCopy->CopyFrom(*object, &document);
        dialog->CheckBoxPreview->setEnabled(!multi);
        dialog->SpeedButton->setEnabled(dialog->HasRecentFonts());
        dialog->Memo->setVisible(!multi);
        if (multi)
            dialog->Memo->clear();
        dialog->setWindowTitle(QString::fromStdString(GetMessageText(multi ? kMsgEditTexts : kMsgEditText)));
        // With several texts the preview has no object to draw into, which is why cancelling that
        // case needs no restore. The pointer is cleared as soon as exec returns, so the dialog
        // does not keep hold of an object that may later go away.
        dialog->previewObject = multi ? nullptr : object;
    }
    const bool ok = dialog->exec() == QDialog::Accepted;
    dialog->previewObject = nullptr;
    if (!ok) {
        if (multi)
            return;
        // The working copy holds the raster and the place the object had
        // before the preview redrew it.
        object->CopyFrom(*dialog->workingCopy, &document);
        object->SetPosition(savedX, savedY);
        window.FormResize();
        return;
    }
    const WaitCursorScope wait;
    TChange change;
    if (multi) {
        // All texts are changed inside one call, so a single edit covers the whole selection.
        change = EditVectorLayer(window.input, kPropertyCaption, [&](CMangaEngine&, CMangaLayer& edited) {
            auto& list = edited.vectors;
            for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
                CMangaVector* each = list.objects.Get(i);
                // The selection may mix kinds, so objects other than texts are passed over. The
                // clicked row gets no special treatment: it changes only if it is selected itself.
                if (!list.IsSelected(i) || each->prop.kind != TMangaVectorKind::Text)
                    continue;
                dialog->ApplyToObject(*each, false);
                RenderText(*each, *m_textOutput);
            }
        });
    } else {
        // The record must hold the object as it was, not the preview.
        object->CopyFrom(*dialog->workingCopy, &document);
        // The edit works on the object the command passes in, found by its index, and not on the
        // pointer used for the preview.
        change = EditVectorObject(
            window.input, index, kPropertyCaption, [&](CMangaEngine&, CMangaLayer&, CMangaVector& edited) {
                dialog->ApplyToObject(edited, true);
                RenderText(edited, *m_textOutput);
            });
    }
    ShowVectorEdit(window, change);
    PushRecentFont(dialog->ComboBoxFont->currentText().toStdString());
}

// The dialog edits the properties of the object in place. Afterwards the old ones are put back and
// the new ones are applied through the command, so that the undo record starts from the earlier
// state.
void TFormObject::EditImageProperty(TMDIChild& window, CMangaLayer& layer, int32_t index)
{
    auto* dialog = qobject_cast<TFormObjectImg*>(m_main.FindForm("FormObjectImg"));
    CMangaVector* object = layer.vectors.objects.Get(index);
    if (!dialog || !object)
        return;
    int32_t w = 1, h = 1;
    RasterSize(*object, w, h);
    NRECT fitted;
    FitRectKeepAspect(TFormObjectImg::kPreviewWidth, TFormObjectImg::kPreviewHeight, w, h, fitted);
    CImage32 picture(fitted.width, fitted.height);
    CImage8 mask(fitted.width, fitted.height);
    DrawVectorIcon(*object, picture, mask);
    // A 32-bit object is shown with its own colours. The other depths carry only coverage, so
    // their mask is painted in the object's colour on a white ground.
    if (object->bpp == 32) {
        dialog->objectImage.Copy(picture);
    } else {
        dialog->objectImage.Resize(fitted.width, fitted.height);
        dialog->objectImage.Fill(0xFFFFFFFFu);
        TBltInfo32 blit;
        blit.op = BltOp::Normal;
        blit.paintColor = object->prop.color;
        dialog->objectImage.BltImage8(&blit, 0, 0, mask);
    }
    // The status line gives the size of the raster itself, not of the fitted preview: an 8-bit
    // raster of 600 by 400 reads "600 * 400 (8bpp)".
    const int32_t depth = object->bpp == 1 || object->bpp == 8 ? object->bpp : 32;
    dialog->StatusBar->showMessage(
        QString::fromStdString(std::to_string(w) + " * " + std::to_string(h) + " (" + std::to_string(depth) + "bpp)"));
    if (!dialog->Execute(*object)) {
        window.FormResize();
        return;
    }
    // The record holds the object as the dialog found it.
    const TMangaVectorProp edited = object->prop;
    // This overwrites the accepted properties, so they have to be copied out first; the edit then
    // writes that copy back.
    object->prop = dialog->savedProps;
    ShowVectorEdit(window,
        EditVectorObject(window.input, index, kPropertyCaption,
            [&edited](CMangaEngine&, CMangaLayer&, CMangaVector& changed) { changed.prop = edited; }));
}

// Runs comic, 3D and remaining kinds through one interface: Load, Run, then Store on OK or Restore
// on cancel. Only the remaining kinds fall back to the built-in shape form when no editor is
// registered; for the other two a missing editor ends the command.
void TFormObject::EditOtherProperty(TMDIChild& window, CMangaLayer& layer, int32_t index)
{
    CMangaVector* object = layer.vectors.objects.Get(index);
    const TMangaVectorKind kind = object->prop.kind;
    IObjectEditDialog* dialog = kind == TMangaVectorKind::Comic ? objectDialogs.comicGuide
        : kind == TMangaVectorKind::Scene3D                     ? objectDialogs.scene
                                                                : objectDialogs.shape;
    // Declared out here because dialog may point into it until the end of the method. Inside the
    // if below, the editor would be destroyed before Load is called.
    std::optional<ShapePropertyEditor> shapeForm;
    if (!dialog && kind != TMangaVectorKind::Comic && kind != TMangaVectorKind::Scene3D)
        if (auto* form = qobject_cast<TFormObjectProperty*>(m_main.FindForm("FormObjectProperty")))
            dialog = &shapeForm.emplace(*form);
    if (!dialog)
        return;
    // Taken before Load, so the shape edit can be handed the old properties even if the dialog
    // changes the object while it runs.
    const TMangaVectorProp saved = object->prop;
    dialog->Load(*object);
    if (!dialog->Run()) {
        dialog->Restore(*object);
        window.FormResize();
        return;
    }
    TChange change;
    if (kind == TMangaVectorKind::Comic || kind == TMangaVectorKind::Scene3D) {
        change
            = EditVectorObject(window.input, index, kind == TMangaVectorKind::Comic ? "Comic Template" : "Vector(3D)",
                [&](CMangaEngine&, CMangaLayer& edited, CMangaVector& changed) {
                    dialog->Store(changed);
                    // The icon is dropped and rebuilt inside the edit, after Store, so that it is
                    // drawn from the new contents.
                    changed.ResetIcon();
                    changed.UpdateIcon();
                    if (kind == TMangaVectorKind::Scene3D)
                        edited.UpdateThumbnail();
                });
    } else {
        change = EditVectorObjectProperties(window.input, index, saved, kPropertyCaption,
            [&](CMangaEngine&, CMangaLayer&, CMangaVector& changed) { dialog->Store(changed); });
    }
    // A busy page takes nothing: the object is as the dialog found it.
    if (change.Empty()) {
        dialog->Restore(*object);
        window.FormResize();
        return;
    }
    if (kind == TMangaVectorKind::Comic || kind == TMangaVectorKind::Scene3D) {
        ShowVectorEdit(window, change);
        return;
    }
    Repaint();
    change.relayout = true;
    Announce(m_main, change, &window);
}

} // namespace kiln
