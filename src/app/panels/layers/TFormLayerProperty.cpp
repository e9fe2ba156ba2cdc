/*
 * Shows the active layer's name, opacity, blend mode, colour, halftone, antialiasing and draft
 * flag for editing. SetFromLayer loads the controls and builds the thumbnail, so it has to run
 * before Execute; Repaint then draws the pictures and colour texts from the slider, the palette,
 * the thumbnail and the layer's colour. Mouse input on the dialog drives slider and palette, and
 * picked colours reach the layer during the drag. GetProps copies opacity, mode, antialiasing and
 * draft on release or on a combo choice. The name and the halftone settings are not written to the
 * layer here: they are read out through NameText, HalftoneChecked and HalftoneLineText.
 */
#include "app/panels/layers/TFormLayerProperty.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/colour/TFormColor.h"
#include "app/shell/CommandRoad.h"
#include "dialogs/ChooseColorDialog.h"
#include "dialogs/DialogControls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage8.h"
#include "image/TBltInfo32.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/NumberText.h"
#include "util/SmallMath.h"
#include "view/CMangaViewBCB.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace kiln {

namespace {

constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFE0E0E0u;
constexpr int32_t kCheckerPeriod = 8;
constexpr int32_t kBoxSide = 32;
constexpr int32_t kSquareSide = 128;
constexpr int32_t kHueWidth = 20;

// A combo's index from a stored value: values outside 1..last show as 0.
int IndexOf(int value, int last)
{
    // With last = 2, a stored 2 gives 2, while 3 or -1 gives 0, the combo's first item.
    return value >= 1 && value <= last ? value : 0;
}

// Red and blue exchanged: the colour dialog's order and back.
uint32_t SwapRedBlue(uint32_t c)
{
    // 0xFF112233 becomes 0xFF332211. Alpha and green stay in place, and a second call restores the
    // original.
    return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

int32_t Trunc(double v)
{
    // Rounds toward zero on both sides: 2.7 gives 2 and -2.7 gives -2. The value must fit an
    // int32_t.
    return static_cast<int32_t>(std::trunc(v));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w = 60)
{
    QLabel* label = Place<QLabel>(parent, name, x, y, w, 14);
    label->setText(QString::fromUtf8(text));
    return label;
}

} // namespace

TFormLayerProperty::TFormLayerProperty(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormLayerProperty"));
    setWindowTitle(QString::fromUtf8("图层属性"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setFixedSize(463, 342);
    // Comes before the set-up below, which reads the positions and sizes of the placed boxes.
    BuildControls();

    // FormCreate.
    ComboBoxMode->setCurrentIndex(0);
    ComboBoxAA->setCurrentIndex(0);
    colorBox.Resize(kBoxSide, kBoxSide);
    preview.Resize(kPreviewWidth, kPreviewHeight);
    // The slider gets its bounds in dialog coordinates, as the palette gets its two rectangles,
    // because the dialog hands its own mouse positions to both unconverted.
    alphaSlider.SetBounds(PaintBoxAlpha->x(), PaintBoxAlpha->y(), PaintBoxAlpha->width(), PaintBoxAlpha->height());
    alphaSlider.SetRange(0.0, 255.0);
    alphaSlider.AddValue(0.0);
    palette.Create(kSquareSide, kHueWidth, NRECT(PaintBoxGrad->x(), PaintBoxGrad->y(), kSquareSide, kSquareSide),
        NRECT(PaintBoxHue->x(), PaintBoxHue->y(), kHueWidth, kSquareSide));
    DrawHueMarker(palette.marker);
    palette.Update(false);
}

TFormLayerProperty::~TFormLayerProperty() = default;

void TFormLayerProperty::BuildControls()
{
    LabelName = MakeLabel(this, "LabelName", "名称", 12, 12);
    EditName = Place<QLineEdit>(this, "EditName", 72, 8, 145, 21);
    SpeedButton = Place<QPushButton>(this, "SpeedButton", 222, 7, 22, 22);
    SpeedButton->setText(QStringLiteral(">>"));
    // A push button in a QDialog is auto-default unless told otherwise; without this, Enter could
    // open the name menu instead of pressing the dialog's default button.
    SpeedButton->setAutoDefault(false);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    for (int i = 0; i < kPresetNames; ++i) {
        QAction* item = PopupMenu->addAction(QString());
        item->setObjectName(QStringLiteral("LayerItem%1").arg(i));
        // i is captured by value, so each item keeps its own index after the loop has moved on.
        connect(item, &QAction::triggered, this, CommandRoad([this, i] { LayerItemClick(i); }));
        LayerItems[static_cast<size_t>(i)] = item;
    }
    LabelTrans = MakeLabel(this, "LabelTrans", "不透明度", 12, 40);
    // The slider, picker square and hue strip are areas of the dialog: the
    // dialog takes their presses.
    PaintBoxAlpha = Place<CBitmapWindow>(this, "PaintBoxAlpha", 72, 36, 145, 21);
    LabelAlpha = MakeLabel(this, "LabelAlpha", "100%", 223, 40, 36);
    LabelOp = MakeLabel(this, "LabelOp", "混合模式", 12, 68);
    ComboBoxMode = Place<QComboBox>(this, "ComboBoxMode", 72, 64, 145, 21);
    for (const char* item : { "正常", "正片叠底", "添加", "反相" })
        ComboBoxMode->addItem(QString::fromUtf8(item));
    LabelColor = MakeLabel(this, "LabelColor", "颜色", 12, 100, 40);
    PaintBox = Place<CBitmapWindow>(this, "PaintBox", 12, 120, kBoxSide, kBoxSide);
    PaintBox->setCursor(Qt::PointingHandCursor);
    PaintBoxGrad = Place<CBitmapWindow>(this, "PaintBoxGrad", 72, 98, kSquareSide, kSquareSide);
    PaintBoxHue = Place<CBitmapWindow>(this, "PaintBoxHue", 204, 98, kHueWidth + 1, kSquareSide);
    for (CBitmapWindow* area : { PaintBoxAlpha, PaintBoxGrad, PaintBoxHue })
        area->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelR = MakeLabel(this, "LabelR", "R : ---", 14, 160, 56);
    LabelG = MakeLabel(this, "LabelG", "G : ---", 14, 176, 56);
    LabelB = MakeLabel(this, "LabelB", "B : ---", 14, 192, 56);
    LabelDensity = MakeLabel(this, "LabelDensity", "", 12, 210, 58);
    PaintBoxPreview = Place<CBitmapWindow>(this, "PaintBoxPreview", 260, 8, kPreviewWidth, kPreviewHeight);
    PaintBoxPreview->setCursor(Qt::PointingHandCursor);
    LabelImage = MakeLabel(this, "LabelImage", "图层图像", 316, 230);
    LabelHalftone = MakeLabel(this, "LabelHalftone", "半调网屏处理", 12, 244, 100);
    CheckBoxHalftone = Place<QCheckBox>(this, "CheckBoxHalftone", 116, 240, 97, 17);
    CheckBoxHalftone->setText(QString::fromUtf8("应用"));
    ComboBoxHalftoneLine = Place<QComboBox>(this, "ComboBoxHalftoneLine", 116, 264, 57, 21);
    SetNumberEditable(ComboBoxHalftoneLine);
    for (const char* item : { "80", "70", "60", "50", "40", "30", "20", "10" })
        ComboBoxHalftoneLine->addItem(QString::fromLatin1(item));
    ComboBoxHalftoneLine->setEditText(QStringLiteral("59"));
    LabelLine = MakeLabel(this, "LabelLine", "线", 176, 268, 20);
    LabelAA = MakeLabel(this, "LabelAA", "消除锯齿", 256, 267, 100);
    ComboBoxAA = Place<QComboBox>(this, "ComboBoxAA", 368, 263, 89, 21);
    for (const char* item : { "分别设置", "强制打开", "强制关闭" })
        ComboBoxAA->addItem(QString::fromUtf8(item));
    CheckBoxDraft = Place<QCheckBox>(this, "CheckBoxDraft", 8, 300, 240, 17);
    CheckBoxDraft->setText(QString::fromUtf8("不取样和栅格化 (作为底稿)"));
    BitBtnOk = PlaceOkButton(this, "BitBtnOk", 260, 292, 89, 25);
    BitBtnCancel = PlaceCancelButton(this, "BitBtnCancel", 356, 292, 89, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 323, 463, 19);
    StatusBar->setSizeGripEnabled(false);

    // These two keep their mouse events, unlike the three areas above, and eventFilter picks them
    // out.
    PaintBox->installEventFilter(this);
    PaintBoxPreview->installEventFilter(this);
    connect(SpeedButton, &QPushButton::clicked, this, CommandRoad(this, &TFormLayerProperty::SpeedButtonClick));
    // activated comes only from a choice by the user, so the setCurrentIndex calls in SetFromLayer
    // do not write back into the layer.
    connect(ComboBoxMode, &QComboBox::activated, this, &TFormLayerProperty::ComboBoxModeSelect);
    connect(ComboBoxAA, &QComboBox::activated, this, &TFormLayerProperty::ComboBoxAASelect);
    connect(CheckBoxHalftone, &QCheckBox::toggled, this, &TFormLayerProperty::UpdateHalftoneEnabled);
}

CMangaLayer* TFormLayerProperty::ActiveLayer() const
{
    return ActiveDocumentLayer(m_main);
}

// Called once a change has been written into the layer. Without an active document window it does
// nothing.
void TFormLayerProperty::RefitDocument()
{
    if (TMDIChild* window = ActiveDocumentWindow(m_main))
        window->FormResize();
}

void TFormLayerProperty::SetFromLayer(const CMangaLayer* layer)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine || !layer)
        return;
    const WaitCursorScope wait;
    const TMangaLayerProp& prop = layer->prop;
    EditName->setText(QString::fromStdString(prop.name));
    alphaSlider.SetValue(0, prop.alpha);
    const bool coloured = layer->kind == TLayerKind::Bits1 || layer->kind == TLayerKind::Bits8;
    // The label's enabled state doubles as the dialog's record of whether the layer has a single
    // colour to edit: Repaint, ApplyPickedColor and PaintBoxClick read it back.
    LabelColor->setEnabled(coloured);
    LabelAA->setEnabled(layer->IsVector());
    ComboBoxAA->setEnabled(layer->IsVector());
    ComboBoxAA->setCurrentIndex(IndexOf(prop.aa, 2));
    ComboBoxMode->setCurrentIndex(IndexOf(static_cast<int>(prop.mode), 3));
    CheckBoxDraft->setChecked(prop.draft);
    const bool grey = layer->kind == TLayerKind::Bits8;
    LabelHalftone->setEnabled(grey);
    CheckBoxHalftone->setEnabled(grey);
    CheckBoxHalftone->setChecked(grey && prop.halftoneType != 0);
    if (grey)
        ComboBoxHalftoneLine->setEditText(QString::number(prop.halftoneLine));
    // Called by hand because toggled fires only when the tick changes; a layer with the same tick
    // as the one before would not trigger it.
    UpdateHalftoneEnabled();
    if (!grey)
        ComboBoxHalftoneLine->setEnabled(false);

    // The thumbnail: the layer fitted into the preview, at least a pixel
    // a side however thin the layer.
    const int32_t layerW = std::max(layer->GetWidth(), 1);
    // The minimum of 1 also keeps the divisions for sx and sy below defined.
    const int32_t layerH = std::max(layer->GetHeight(), 1);
    NRECT fit;
    FitRectKeepAspect(kPreviewWidth, kPreviewHeight, layerW, layerH, fit);
    const int32_t w = std::max(fit.width, 1);
    const int32_t h = std::max(fit.height, 1);
    CImage32 image32(w, h);
    CImage8 image8(w, h);
    image32.Fill(0);
    image8.Fill(0);
    layer->RenderThumbnail(image32, image8);
    // 1-bit and 8-bit layers are shown from the 8-bit image as black ink on white, whatever their
    // colour, which the colour box shows instead. Other layers use the 32-bit image and leave the
    // palette at its previous colour.
    if (coloured) {
        thumbnail.Resize(w, h);
        thumbnail.Fill(0xFFFFFFFFu);
        const TBltInfo32 ink { .op = BltOp::Normal, .opacity = 255, .paintColor = 0xFF000000u };
        thumbnail.BltImage8(&ink, 0, 0, image8);
        palette.SetColor(prop.color);
    } else {
        thumbnail.Copy(image32);
    }

    // The page's frame where the layer is not the page.
    const CMangaEngine& document = *window->engine;
    if (prop.ofsx != 0 || prop.ofsy != 0 || layerW != document.width || layerH != document.height) {
        // Thumbnail pixels per layer pixel. For a layer 800 wide shown 200 wide, sx is 0.25: with
        // ofsx = -100 the page's left edge lands at x = 25, and a page 600 wide gets a frame 150
        // wide. A positive offset puts that edge left of the thumbnail.
        const double sx = static_cast<double>(thumbnail.width) / layerW;
        const double sy = static_cast<double>(thumbnail.height) / layerH;
        const int32_t x = Trunc(-sx * prop.ofsx);
        const int32_t y = Trunc(-sy * prop.ofsy);
        const int32_t fw = Trunc(document.width * sx);
        const int32_t fh = Trunc(document.height * sy);
        // Drawn into the thumbnail itself, so Repaint shows the frame without working it out
        // again. The white line just inside the red one helps it stand out on dark content.
        thumbnail.DrawRectOutline(x, y, fw, fh, 0xFFFF0000u, 192);
        thumbnail.DrawRectOutline(x + 1, y + 1, fw - 2, fh - 2, 0xFFFFFFFFu, 192);
    }
    if (prop.ofsx != 0 || prop.ofsy != 0)
        StatusBar->showMessage(QStringLiteral("ofsx:%1 ofsy:%2").arg(prop.ofsx).arg(prop.ofsy));
    else
        StatusBar->clearMessage();
}

// Blocks until the dialog closes. Colour, opacity, mode, antialiasing and draft may have gone into
// the layer by then, and a false result does not take them back; a caller that wants the old
// values has to restore them.
bool TFormLayerProperty::Execute()
{
    Repaint();
    return exec() == QDialog::Accepted;
}

std::string TFormLayerProperty::NameText() const
{
    return EditName->text().toStdString();
}

// Writes these four fields and leaves name, colour and halftone in prop alone. A combo with
// nothing selected reports -1, which is stored as 0.
void TFormLayerProperty::GetProps(TMangaLayerProp& prop) const
{
    prop.alpha = OpacityOfSlider(alphaSlider.GetValue(0));
    prop.mode = static_cast<TLayerBlendMode>(std::max(ComboBoxMode->currentIndex(), 0));
    prop.aa = static_cast<uint8_t>(std::max(ComboBoxAA->currentIndex(), 0));
    prop.draft = CheckBoxDraft->isChecked();
}

bool TFormLayerProperty::HalftoneChecked() const
{
    return CheckBoxHalftone->isChecked();
}

std::string TFormLayerProperty::HalftoneLineText() const
{
    return ComboBoxHalftoneLine->currentText().toStdString();
}

void TFormLayerProperty::PaintPicker(bool coloured, uint32_t colour)
{
    if (coloured) {
        // The colour's own alpha is ignored, so the box is filled opaque even if the stored alpha
        // is lower.
        colorBox.Fill(colour | 0xFF000000u);
        colorBox.DrawRectOutline(0, 0, kBoxSide, kBoxSide, 0xFFFF0000u, 255);
        colorBox.DrawRectOutline(1, 1, kBoxSide - 2, kBoxSide - 2, 0xFFFF0000u, 255);
        palette.Update(false);
    } else {
        // The checker stands for "no colour to pick". It overwrites the palette's own display
        // images, which is why the coloured branch calls palette.Update before they are copied to
        // the window.
        colorBox.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
        palette.squareDisplay.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
        palette.hueDisplay.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
    }
    colorBox.DrawToWindow(*PaintBox);
    PaintBoxGrad->Blit(palette.squareDisplay, 0, 0, 0, 0, palette.squareDisplay.width, palette.squareDisplay.height);
    PaintBoxHue->Blit(palette.hueDisplay, 0, 0, 0, 0, palette.hueDisplay.width, palette.hueDisplay.height);
}

// Brings the whole dialog up to date after a change, and leaves the old pictures standing when
// there is no active layer. It only reads the layer, so it can be called at each step of a drag.
void TFormLayerProperty::Repaint()
{
    const CMangaLayer* layer = ActiveLayer();
    if (!layer)
        return;
    alphaSlider.Paint();
    PaintBoxAlpha->Blit(alphaSlider.Canvas(), 0, 0, 0, 0, alphaSlider.Canvas().width, alphaSlider.Canvas().height);

    const bool coloured = LabelColor->isEnabled();
    const uint32_t colour = layer->prop.color;
    preview.FillChecker(kCheckerLight, kCheckerDark, kCheckerPeriod);
    // Centres the thumbnail. The position is kept in members because PaintBoxPreviewMouseDown
    // needs it to turn a press into a point on the thumbnail.
    thumbX = preview.width / 2 - thumbnail.width / 2;
    thumbY = preview.height / 2 - thumbnail.height / 2;
    const TBltInfo32 normal { .op = BltOp::Normal, .opacity = 255 };
    preview.Blt(&normal, thumbX, thumbY, thumbnail);
    preview.DrawRectOutline(thumbX, thumbY, thumbnail.width, thumbnail.height, 0xFF000000u, 128);
    preview.DrawToWindow(*PaintBoxPreview);

    const int r = colour >> 16 & 0xFF;
    const int g = colour >> 8 & 0xFF;
    const int b = colour & 0xFF;
    if (coloured) {
        LabelR->setText(QStringLiteral("R : %1").arg(r));
        LabelG->setText(QStringLiteral("G : %1").arg(g));
        LabelB->setText(QStringLiteral("B : %1").arg(b));
        // Ink density, shown for neutral greys only. A grey of 128 gives (255 - 128) * 100 / 255 =
        // 49 after integer division; white gives 0 and black 100.
        LabelDensity->setText(
            r == g && g == b ? QStringLiteral("[ %1 % ]").arg((255 - (r + g + b) / 3) * 100 / 255) : QString());
    } else {
        for (auto [label, text] : { std::pair { LabelR, "R : ---" }, { LabelG, "G : ---" }, { LabelB, "B : ---" } })
            label->setText(QString::fromLatin1(text));
        LabelDensity->clear();
    }
    for (QLabel* label : { LabelR, LabelG, LabelB, LabelDensity })
        label->setEnabled(coloured);
    PaintPicker(coloured, colour);

    // The percent of the opacity OK gives the layer, as the layer list shows it.
    const QString percent = QString::fromStdString(OpacityPercentText(OpacityOfSlider(alphaSlider.GetValue(0))));
    // Repaint runs on each mouse move of a drag, so the label is touched only when its text really
    // changes.
    if (LabelAlpha->text() != percent)
        LabelAlpha->setText(percent);
}

// Does nothing for layers without a colour of their own: the palette may still hold the colour of
// a layer shown earlier, which must not be copied into this one.
void TFormLayerProperty::ApplyPickedColor()
{
    CMangaLayer* layer = ActiveLayer();
    if (layer && LabelColor->isEnabled())
        layer->prop.color = palette.GetColor();
}

void TFormLayerProperty::UpdateHalftoneEnabled()
{
    ComboBoxHalftoneLine->setEnabled(CheckBoxHalftone->isChecked());
}

void TFormLayerProperty::FormMouseDown(int32_t x, int32_t y)
{
    alphaSlider.MouseDown(x, y);
    palette.MouseDown(x, y);
    // Only a press in the picker picks a colour: a click on the slider must
    // not move the layer's exact colour to the nearest one the picker shows.
    if (palette.squareDrag || palette.hueDrag)
        ApplyPickedColor();
    Repaint();
}

// The picked colour goes into the layer at each step, but the opacity only moves on screen; it is
// stored, and the document window refitted, when the button is released.
void TFormLayerProperty::FormMouseMove(int32_t x, int32_t y)
{
    alphaSlider.MouseMove(x, y);
    palette.MouseMove(x, y);
    if (palette.squareDrag || palette.hueDrag)
        ApplyPickedColor();
    Repaint();
}

void TFormLayerProperty::FormMouseUp()
{
    // Read before MouseUp, which ends the drags; asked afterwards, the flags could no longer tell
    // that a colour was being picked.
    const bool picking = palette.squareDrag || palette.hueDrag;
    alphaSlider.MouseUp();
    palette.MouseUp();
    if (picking)
        ApplyPickedColor();
    Repaint();
    // This is where a dragged opacity reaches the layer. The other three fields are written along
    // with it, even if the press was elsewhere on the dialog.
    if (CMangaLayer* layer = ActiveLayer())
        GetProps(layer->prop);
    RefitDocument();
}

void TFormLayerProperty::PaintBoxClick()
{
    CMangaLayer* layer = ActiveLayer();
    if (!layer || !LabelColor->isEnabled())
        return;
    // The dialog takes the colour with red and blue exchanged and without alpha: 0xFF112233 goes
    // in as 0x332211.
    uint32_t colour = SwapRedBlue(layer->prop.color) & 0xFFFFFFu;
    ChooseColorDialog(this, colour);
    // Whatever colour holds after the call is stored. If it comes back unchanged, the layer keeps
    // its red, green and blue and becomes opaque.
    layer->prop.color = SwapRedBlue(colour) | 0xFF000000u;
    // Keeps the picker in step; otherwise the next drag would start from the old colour.
    palette.SetColor(layer->prop.color);
    Repaint();
    RefitDocument();
}

void TFormLayerProperty::PaintBoxPreviewMouseDown(int32_t x, int32_t y)
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    // The width test guards the division below until SetFromLayer has built a thumbnail.
    if (!window || !window->engine || thumbnail.width <= 0)
        return;
    const double scale = static_cast<double>(window->engine->width) / thumbnail.width;
    const int32_t a = Trunc((x - thumbX) * scale);
    const int32_t b = Trunc((y - thumbY) * scale);
    window->view.ScrollToPoint(window->ViewWindow(), a, b, true);
    // Announced after the scroll, so that listeners find the view at its new position.
    Announce(m_main, ChangeOf(&TChange::view), window);
}

void TFormLayerProperty::ComboBoxModeSelect()
{
    CMangaLayer* layer = ActiveLayer();
    if (!layer)
        return;
    const WaitCursorScope wait;
    GetProps(layer->prop);
    RefitDocument();
}

void TFormLayerProperty::ComboBoxAASelect()
{
    // The shared handler stores the antialiasing choice too, since GetProps reads both combos.
    ComboBoxModeSelect();
}

void TFormLayerProperty::SpeedButtonClick()
{
    {
        // The inner block ends the wait cursor before the menu opens, because exec blocks until
        // the menu closes. The texts are read from the settings at each click, so changed presets
        // show up the next time.
        const WaitCursorScope wait;
        const auto& names = m_main.settings.layerNames;
        // The loop indexes LayerItems by the settings' count, so a preset array of another size
        // must fail to compile instead of running past the menu items.
        static_assert(std::tuple_size_v<std::decay_t<decltype(names)>> == kPresetNames);
        for (size_t i = 0; i < names.size(); ++i)
            LayerItems[i]->setText(QString::fromStdString(names[i]));
    }
    PopupMenu->exec(QCursor::pos());
}

// Copies the menu item's text, which SpeedButtonClick filled in, into the name box only; the
// layer's name stays as it is. An index outside the presets is ignored.
void TFormLayerProperty::LayerItemClick(int index)
{
    if (index >= 0 && index < kPresetNames)
        EditName->setText(LayerItems[static_cast<size_t>(index)]->text());
}

void TFormLayerProperty::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditName->setFocus();
    // With the whole name selected, typing replaces it at once.
    EditName->selectAll();
    Repaint();
}

void TFormLayerProperty::mousePressEvent(QMouseEvent* event)
{
    // Positions are relative to the dialog, the same coordinates the slider and palette were given
    // in the constructor.
    if (event->button() == Qt::LeftButton)
        FormMouseDown(event->pos().x(), event->pos().y());
}

void TFormLayerProperty::mouseMoveEvent(QMouseEvent* event)
{
    // No button is tested here: without mouse tracking, which is off by default, Qt sends moves
    // only while a button is held down.
    FormMouseMove(event->pos().x(), event->pos().y());
}

void TFormLayerProperty::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormMouseUp();
}

bool TFormLayerProperty::eventFilter(QObject* watched, QEvent* event)
{
    // Polish, paint and the other events reach the filter too.
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    // Acts on the release, and only inside the box, so a press can be called off by dragging away.
    // button() is tested because buttons() no longer holds the left button at its own release.
    if (watched == PaintBox && event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
        && PaintBox->rect().contains(mouse->pos())) {
        PaintBoxClick();
        return true;
    }
    // Moves count as well as the press while the left button is held, so dragging over the preview
    // keeps scrolling the document view. Here buttons() is needed, as button() names none for a
    // move.
    if (watched == PaintBoxPreview && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)
        && (mouse->buttons() & Qt::LeftButton)) {
        PaintBoxPreviewMouseDown(mouse->pos().x(), mouse->pos().y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kiln
