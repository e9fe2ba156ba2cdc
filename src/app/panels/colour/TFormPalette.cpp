/*
 * Keeps six groups of named colours and shows one of them as a grid through the view, which works
 * directly on the attached group. Mouse input goes to the view, and the events it returns pass
 * through HandleViewEvent, which sets the tool state's colours and announces them. Notices from
 * elsewhere run SyncToForeground instead, held back by announcing while this window is the sender.
 * Repaint renders into images that paintEvent copies to the window. FormCreate has to come first,
 * since it attaches the view and loads the groups.
 */
#include "app/panels/colour/TFormPalette.h"

#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/PanelInput.h"
#include "dialogs/TFormPaletteProp.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"
#include "util/NumberParse.h"
#include "util/TextConversion.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kiln {

namespace {

constexpr int kPanelHeight = 25;
constexpr int kScrollBarWidth = 17;
constexpr int kStatusHeight = 19;
constexpr int kBoxSide = 18;
constexpr int kDesignWidth = 205;
constexpr int kComboLeft = 144;
// The letters go into the file names, the defaults below into the combo box. Both are indexed by
// group number and have to keep the same order.
constexpr const char* kGroupLetters[TFormPalette::kGroupCount] = { "", "A", "B", "C", "D", "E" };
constexpr const char* kGroupDefaults[TFormPalette::kGroupCount] = { "--", "A", "B", "C", "D", "E" };

QToolButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint, int x)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setGeometry(x, 2, 20, 20);
    return button;
}

} // namespace

TFormPalette::TFormPalette(TMainForm& main_)
    : TFloatingPanel(&main_, "PaletteWindow")
    , main(main_)
    , control(*main_.services.control)
    , requests(main_.services.requests)
{
    setObjectName(QStringLiteral("FormPalette"));
    setWindowTitle(QStringLiteral("色板库"));
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    resize(kDesignWidth, 74);
    // The hover mark and the status text follow the pointer without a button.
    setMouseTracking(true);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    SpeedButtonAdd = MakeButton(Panel, "SpeedButtonAdd", "+", "将当前颜色添加到色板库", 2);
    SpeedButtonDelete = MakeButton(Panel, "SpeedButtonDelete", "-", "从色板库中移除", 22);
    LabelName = new QLabel(QStringLiteral("NONAME"), Panel);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    LabelName->setGeometry(66, 6, kComboLeft - 66 - 2, 14);
    ComboBox = new QComboBox(Panel);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    for (const char* name : kGroupDefaults)
        ComboBox->addItem(QString::fromLatin1(name));
    ScrollBar = new QScrollBar(Qt::Vertical, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    ScrollBar->setEnabled(false);
    bar = std::make_unique<QtViewScrollBar>(ScrollBar);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    connect(SpeedButtonAdd, &QToolButton::clicked, this, CommandRoad(this, &TFormPalette::SpeedButtonAddClick));
    connect(SpeedButtonDelete, &QToolButton::clicked, this, CommandRoad(this, &TFormPalette::SpeedButtonDeleteClick));
    // activated reports a choice by the user and not a change made in code, so UpdateGroupNames
    // can clear and refill the box without switching the group.
    connect(ComboBox, &QComboBox::activated, this, &TFormPalette::ComboBoxSelect);
    connect(ScrollBar, &QScrollBar::valueChanged, this, &TFormPalette::Repaint);
    // The entry of a foreground colour set elsewhere is selected.
    connect(&main_.services.notices, &DocumentNotifier::colourChanged, this, [this] {
        if (!announcing)
            SyncToForeground();
    });
    connect(&requests, &PanelRequests::pointerLeaveCheck, this, &TFormPalette::CheckMouseLeave);
}

TFormPalette::~TFormPalette() = default;

void TFormPalette::FormCreate(const CConfigFile& config)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    ComboBox->setCurrentIndex(0);
    // Group 0 matches the combo index just set. The view gets its group and scroll bar before a
    // resize below can lead to FormResize, and LoadAll then fills the same group object in place.
    view.Attach(bar.get(), kPanelHeight, &groups[0]);
    colorBox.Resize(kBoxSide, kBoxSide);
    if (LoadPlacement(config)) {
        int32_t w = width(), h = height();
        config.GetInt(section, "Width", w);
        config.GetInt(section, "Height", h);
        resize(w, h);
    } else {
        ResetPosition();
    }
    LoadAll();
    // A hidden window gets its resize event when it is shown, so the layout is done here directly,
    // now that the entries are loaded.
    FormResize();
    UpdateStatus();
    comboHook.Hook(this, ComboBox, CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
}

void TFormPalette::ResetPosition()
{
    resize(width(), 100);
    int32_t left = main.x();
    int32_t top = main.ClampBelowMenu(main.y());
    if (const QWidget* colour = main.FindForm("FormColor")) {
        const QRect frame = colour->frameGeometry();
        resize(colour->width(), 100);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && screen->virtualGeometry().height() < 1000) {
            // A low screen: beside the colour panel, down at the status bar.
            const int status = main.StatusBar ? main.StatusBar->height() : 0;
            left = frame.x() - frameGeometry().width();
            // With the main window at y 0 and 768 high, a panel frame of 130 and a status bar of
            // 20, this gives 768 - 130 - 20 - 4 = 614 before the clamp. The resize above has to
            // come first, because the frame's size enters here.
            top = main.ClampBelowMenu(main.y() + main.height() - frameGeometry().height() - status - 4);
        } else {
            left = frame.x();
            top = frame.y() + frame.height();
        }
    }
    MoveFrame(QPoint(left, top));
    ShowAndRemember();
}

std::string TFormPalette::PaletteFileName(int group) const
{
    // The folder is joined as it stands, so it has to end with a separator. Group 0 has an empty
    // letter and gives palette.xml; a number outside 0 to 5 would read past the table.
    return main.settingsFolder + "palette" + kGroupLetters[group] + ".xml";
}

// Fills the groups in place, so the view's pointer to its group stays valid. A result of Damaged
// sets the flag that makes SaveSettings pass over the file; other results clear it.
void TFormPalette::LoadAll()
{
    for (int g = 0; g < kGroupCount; ++g)
        unreadable[static_cast<size_t>(g)]
            = ReadPaletteFile(PaletteFileName(g), groups[static_cast<size_t>(g)]) == TPaletteRead::Damaged;
}

void TFormPalette::SaveSettings(CConfigFile& config) const
{
    TFloatingPanel::SaveSettings(config);
    config.SetInt(section, "Width", width());
    config.SetInt(section, "Height", height());
    for (int g = 0; g < kGroupCount; ++g) {
        // A file the program could not read is the user's to mend.
        if (unreadable[static_cast<size_t>(g)])
            continue;
        const std::string path = PaletteFileName(g);
        const TPaletteGroup& group = groups[static_cast<size_t>(g)];
        // An empty group leaves no file behind. The error_code form of remove does not throw if
        // the file cannot be deleted, and a missing file is no error.
        if (group.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        } else {
            WritePaletteFile(path, group);
        }
    }
}

void TFormPalette::UpdateGroupNames()
{
    // clear() loses the current index, so it is kept here and set again after the refill.
    const int index = ComboBox->currentIndex();
    ComboBox->clear();
    for (int g = 0; g < kGroupCount; ++g) {
        // The labels the main window holds now, not the store's copy.
        const std::string& label = main.groupLabels.palette[static_cast<size_t>(g)];
        ComboBox->addItem(QString::fromStdString(label.empty() ? kGroupDefaults[g] : label));
    }
    ComboBox->setCurrentIndex(index);
}

void TFormPalette::FormResize()
{
    const int w = width(), h = height();
    Panel->setGeometry(0, 0, w, kPanelHeight);
    // Keeps the distance of 205 - 144 = 61 pixels from the right edge, so the box moves along when
    // the window gets wider.
    ComboBox->setGeometry(w - (kDesignWidth - kComboLeft), 2, 58, 21);
    const int gridHeight = h - kPanelHeight - kStatusHeight;
    // In a window lower than 25 + 19 = 44 pixels the grid height is negative, and the bar gets a
    // height of 0 instead.
    ScrollBar->setGeometry(w - kScrollBarWidth, kPanelHeight, kScrollBarWidth, std::max(gridHeight, 0));
    StatusBar->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    view.Resize(w - kScrollBarWidth, gridHeight);
    Repaint();
}

void TFormPalette::resizeEvent(QResizeEvent*)
{
    FormResize();
}

// paintEvent merely copies the two images made here, so a change to the view or the foreground
// shows only after this has run.
void TFormPalette::Repaint()
{
    view.Paint();
    colorBox.Fill(control.GetForeColor());
    colorBox.DrawRectOutline(0, 0, kBoxSide, kBoxSide, 0xFF000000u, 255);
    update();
}

void TFormPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The QImage borrows the view's pixels without copying them, so it lives just for this call. A
    // row takes width * 4 bytes, and RGB32 ignores the top byte.
    if (const uint32_t* pixels = view.image.Data())
        painter.drawImage(0, kPanelHeight,
            QImage(reinterpret_cast<const uchar*>(pixels), view.image.width, view.image.height,
                static_cast<qsizetype>(view.image.width) * 4, QImage::Format_RGB32));
    // Fits between the delete button, which ends at 22 + 20 = 42, and the name label at 66.
    colorBox.DrawToDC(painter, 44, 4);
}

void TFormPalette::UpdateStatus()
{
    // The button and the name follow the selected entry, the status bar the hovered one.
    SpeedButtonDelete->setEnabled(view.HasSelection());
    const CMangaPalette* selected = view.GetSelectedEntry();
    LabelName->setText(selected ? QString::fromStdString(selected->name) : QString());
    const CMangaPalette* hovered = view.GetHoverEntry();
    StatusBar->showMessage(hovered ? QString::fromStdString(BoundedText(hovered->name)) : QString());
}

void TFormPalette::SyncToForeground()
{
    view.ClearMarks();
    view.SelectColor(control.GetForeColor());
    Repaint();
    UpdateStatus();
}

void TFormPalette::AnnounceColour()
{
    const QScopedValueRollback<bool> guard(announcing, true);
    Announce(main, ChangeOf(&TChange::colour));
}

// Kind 1 names the entry for the foreground, kind 2 the one for the background; other kinds change
// no colour here. SelectEntry checks the index of kind 1 itself.
void TFormPalette::HandleViewEvent(const TPaletteViewEvent& event)
{
    if (event.kind == 1) {
        SelectEntry(event.selectIndex);
    } else if (event.kind == 2 && view.group && event.backIndex >= 0
        && event.backIndex < static_cast<int>(view.group->size())) {
        control.backColor = (*view.group)[static_cast<size_t>(event.backIndex)].color;
        AnnounceColour();
        Repaint();
    }
}

void TFormPalette::SelectEntry(int index)
{
    if (!view.group || index < 0 || index >= static_cast<int>(view.group->size()))
        return;
    control.SetForeColor((*view.group)[static_cast<size_t>(index)].color);
    // The clicked entry is selected even when an earlier one has the colour.
    AnnounceColour();
    // With the same red at 2 and 5, a click on 5 marks 5, while SyncToForeground would look up the
    // colour and mark 2. It does not run for this notice, because announcing is set.
    view.SetSelected(index);
    UpdateStatus();
    Repaint();
}

bool TFormPalette::EditEntry(CMangaPalette& entry)
{
    auto* dialog = qobject_cast<TFormPaletteProp*>(main.FindForm("FormPaletteProp"));
    if (!dialog)
        return false;
    dialog->EditName->setText(QString::fromStdString(entry.name));
    QLineEdit* edits[] = { dialog->EditR, dialog->EditG, dialog->EditB };
    const int shifts[] = { 16, 8, 0 };
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(QString::number((entry.color >> shifts[i]) & 0xFFu));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // From here on entry changes; on Cancel it has been left as it was.
    entry.name = dialog->EditName->text().toStdString();
    // A channel that is not a whole number ends the reading: it and the
    // later ones keep their values.
    for (int i = 0; i < 3; ++i) {
        // With 12, x and 40 typed, red becomes 12 while green and blue keep their old values.
        const std::optional<int32_t> value = StringToInt(edits[i]->text().toStdString());
        if (!value)
            break;
        // Clears the channel's eight bits and puts in the low eight of the number: 0x102030 with
        // green 255 becomes 0x10FF30. A number out of range wraps, so 300 is stored as 44.
        entry.color = (entry.color & ~(0xFFu << shifts[i])) | (static_cast<uint32_t>(*value) & 0xFFu) << shifts[i];
    }
    return true;
}

void TFormPalette::SpeedButtonAddClick()
{
    CMangaPalette entry;
    entry.color = control.GetForeColor();
    if (!EditEntry(entry))
        return;
    // The clamp turns an index of -1, a box without a choice, into group 0.
    TPaletteGroup& group = groups[static_cast<size_t>(std::clamp(ComboBox->currentIndex(), 0, kGroupCount - 1))];
    group.push_back(entry);
    // SelectEntry looks in view.group, which ComboBoxSelect keeps on the group the box shows. That
    // pointer leads to the vector and not to its entries, so it survives a reallocation by
    // push_back.
    SelectEntry(static_cast<int>(group.size()) - 1);
    FormResize();
}

void TFormPalette::FormDblClick()
{
    if (!view.group || view.hover < 0 || view.hover >= static_cast<int>(view.group->size()))
        return;
    CMangaPalette edited = (*view.group)[static_cast<size_t>(view.hover)];
    // The dialog runs its own event loop, in which CheckMouseLeave can set the hover to -1, so the
    // index is kept from before it opens.
    const int index = view.hover;
    if (!EditEntry(edited))
        return;
    (*view.group)[static_cast<size_t>(index)] = edited;
    Repaint();
}

void TFormPalette::SpeedButtonDeleteClick()
{
    view.DeleteSelected();
    UpdateStatus();
    FormResize();
}

void TFormPalette::ComboBoxSelect(int index)
{
    if (index < 0 || index >= kGroupCount)
        return;
    // The groups sit in a fixed array, so the address stays good as long as the window exists. The
    // foreground is then looked up anew in this group.
    view.Attach(bar.get(), kPanelHeight, &groups[static_cast<size_t>(index)]);
    SyncToForeground();
    FormResize();
}

void TFormPalette::CheckMouseLeave()
{
    const QRect grid(0, kPanelHeight, view.image.width, view.image.height);
    const bool inside = grid.contains(mapFromGlobal(QCursor::pos()));
    // Acts just on the step from inside to outside, so repeated checks with the pointer elsewhere
    // cause no repaint. The scroll bar, the top strip and the status bar count as outside.
    if (mouseInside && !inside) {
        view.SetHover(-1);
        Repaint();
        UpdateStatus();
    }
    mouseInside = inside;
}

void TFormPalette::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    rightButton = event->button() == Qt::RightButton;
    // The position is passed on in window coordinates; the view was told in Attach that the grid
    // starts at kPanelHeight.
    HandleViewEvent(view.MouseDown(p.x(), p.y(), rightButton));
    Repaint();
}

void TFormPalette::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    HandleViewEvent(view.MouseMove(p.x(), p.y()));
    Repaint();
    // A move can change the hovered entry, whose name stands in the status bar.
    UpdateStatus();
}

void TFormPalette::mouseReleaseEvent(QMouseEvent*)
{
    HandleViewEvent(view.MouseUp());
    Repaint();
    UpdateStatus();
}

void TFormPalette::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends this event in place of the second press, so the view gets no MouseDown for it; the
    // first click has already selected the entry.
    FormDblClick();
}

void TFormPalette::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, true);
}

void TFormPalette::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(main, event, false);
}

void TFormPalette::wheelEvent(QWheelEvent* event)
{
    ForwardPanelWheel(main, event);
}

} // namespace kiln
