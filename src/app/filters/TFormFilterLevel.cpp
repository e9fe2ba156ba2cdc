/*
 * Adjusts levels with two self-drawn bars, three input handles and two output handles, above which
 * a histogram of the active layer is drawn. Prepare counts the histograms once per opening and
 * resets the handles. Mouse handlers pass the pointer to both bars, keep the middle handle centred
 * where needed, then let SliderMoved refresh texts, drawing and preview. Params is the one reading
 * of the handles, used for the texts and the filter alike, and it takes its gamma from where the
 * middle handle stands.
 */
#include "app/filters/TFormFilterLevel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "app/document/TMDIChild.h"
#include "commands/ApplyColorFilter.h"
#include "dialogs/MultiTrackBarThumb.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CFiller.h"
#include "image/CImageTile.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

constexpr int kMsgGamma = 205;
// The histogram starts at the same x = 44 as the bars and is 256 wide like them, so a column
// stands above its level on the input bar.
constexpr int32_t kHistogramX = 44, kHistogramY = 4;
constexpr int32_t kThumbOffset = 2;

QLineEdit* ValueBox(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, 33, 21);
    edit->setEnabled(false);
    return edit;
}

// Visits the tiles a 32-bit or 8-bit layer really holds; absent tiles are skipped and other kinds
// of layer give no calls. Both walks are compiled, so visit must accept both tile types.
template <class Visit> void ForEachTile(const CMangaLayer& layer, Visit visit)
{
    const auto walk = [&visit](const auto& tiles) {
        for (int32_t row = 0; row < tiles.TilesDown(); ++row)
            for (int32_t column = 0; column < tiles.TilesAcross(); ++column)
                if (const auto* tile = tiles.FindTile(column, row))
                    visit(*tile);
    };
    if (layer.kind == TLayerKind::Bits32)
        walk(layer.pixels32);
    else if (layer.kind == TLayerKind::Bits8)
        walk(layer.pixels8);
}

} // namespace

TFormFilterLevel::TFormFilterLevel(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterLevel", QStringLiteral("色阶"), 418, 194)
{
    Surface = AddSurface(304, 160, false);
    LabelInput = AddLabel("LabelInput", QStringLiteral("输入"), 8, 112);
    LabelOutput = AddLabel("LabelOutput", QStringLiteral("输出"), 8, 140);
    LabelHistogram = AddLabel("LabelHistogram", QStringLiteral("直方图"), 308, 8);
    ComboBoxHist = new QComboBox(this);
    ComboBoxHist->setObjectName(QStringLiteral("ComboBoxHist"));
    ComboBoxHist->setGeometry(306, 24, 96, 21);
    ComboBoxHist->addItem(QStringLiteral("默认"));
    ComboBoxHist->addItem(QStringLiteral("RGB"));
    LabelGamma = AddLabel("LabelGamma", QStringLiteral("伽马 : "), 306, 84);
    EditLow = ValueBox(this, "EditLow", "0", 306, 108);
    EditMid = ValueBox(this, "EditMid", "128", 342, 108);
    EditHigh = ValueBox(this, "EditHigh", "255", 378, 108);
    EditLow2 = ValueBox(this, "EditLow2", "0", 306, 135);
    EditHigh2 = ValueBox(this, "EditHigh2", "255", 378, 135);
    AddButtons(215, 163);
    // Connected after the items are added: the first addItem moves the index from -1 to 0, which
    // would paint bars that have no values yet.
    connect(ComboBoxHist, &QComboBox::currentIndexChanged, this, [this] { PaintControls(); });

    const CImage32 thumb = MultiTrackBarThumb();
    inputBar.SetBounds(44, 108, 256, 21);
    inputBar.SetRange(0.0, 255.0);
    for (const double v : { 0.0, 128.0, 255.0 }) {
        inputBar.AddValue(v);
        inputBar.AddThumbImage(thumb, kThumbOffset);
    }
    // Lets the two output handles pass each other, so outLow may be greater than outHigh.
    outputBar.keepOrder = false;
    outputBar.SetBounds(44, 136, 256, 21);
    outputBar.SetRange(0.0, 255.0);
    for (const double v : { 0.0, 255.0 }) {
        outputBar.AddValue(v);
        outputBar.AddThumbImage(thumb, kThumbOffset);
    }
    CFiller gradient;
    gradient.AddGradient(0.0, 0.0, 0xff000000u, 256.0, 0.0, 0xffffffffu, 0, 0, 0);
    gradient.FillImage(outputBar.Background());
    histogramView.Resize(256, 100);
}

// The mode is stored before the base Execute starts, because Prepare reads it.
void TFormFilterLevel::Execute(int mode)
{
    m_mode = mode;
    TFormFilter::Execute();
}

void TFormFilterLevel::ComputeHistograms(const TMDIChild& window)
{
    // Cleared before the early return, so without an active layer the histograms are empty instead
    // of showing the previous layer.
    for (Histogram* h : { &histogram, &histogramR, &histogramG, &histogramB })
        h->fill(0);
    const CMangaLayer* layer = window.engine ? window.engine->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    ForEachTile(*layer, [this](const auto& tile) {
        if constexpr (std::is_same_v<std::decay_t<decltype(tile)>, CImage32>) {
            CountHistogramRGB(histogram, tile);
            CountHistogramChannels(histogramR, histogramG, histogramB, tile);
        } else {
            // An 8-bit layer fills just the common histogram; the three channel ones stay at zero.
            CountHistogram8(histogram, tile);
        }
    });
}

void TFormFilterLevel::ResetControls()
{
    // Straight to the places, past the ordering rule.
    const double input[] = { 0.0, 128.0, 255.0 };
    // From handles at 0, 10 and 20, the middle one goes to 128 while the top is still at 20, which
    // breaks the order for a moment.
    for (int32_t i = 0; i < 3; ++i)
        inputBar.SetValueUnordered(i, input[i]);
    outputBar.SetValueUnordered(0, 0.0);
    outputBar.SetValueUnordered(1, 255.0);
    UpdateValueTexts();
}

void TFormFilterLevel::UpdateValueTexts()
{
    const TLevelParam p = Params();
    EditLow->setText(QString::number(p.low));
    EditMid->setText(QString::number(p.mid));
    EditHigh->setText(QString::number(p.high));
    EditLow2->setText(QString::number(p.outLow));
    EditHigh2->setText(QString::number(p.outHigh));
    LabelGamma->setText(
        QString::fromStdString(GetMessageText(kMsgGamma)) + QStringLiteral(": ") + QString::number(p.gamma, 'f', 2));
    LabelGamma->adjustSize();
}

void TFormFilterLevel::UpdateLabels()
{
    UpdateValueTexts();
}

// Derives gamma from the middle handle's place between the outer two; halfway means 1.0.
double TFormFilterLevel::GetGamma() const
{
    const double lo = inputBar.GetValue(0), mi = inputBar.GetValue(1), hi = inputBar.GetValue(2);
    // The end is one past the high level, so the span is 256 for 0 to 255 and still 1 when low and
    // high meet.
    const double top = hi + 1.0;
    // Whole levels are compared with one level of slack, so rounding does not disturb a neutral
    // gamma: for 0 and 255 the centre is 128, and a middle of 127, 128 or 129 gives exactly 1.0.
    if (std::abs(std::trunc((lo + top) * 0.5) - std::trunc(mi)) <= 1.0)
        return 1.0;
    const double c = (mi - lo) / (top - lo);
    // Two straight lines meeting at 1.0, the upper one steeper: with 0 and 255 outside, a middle
    // of 64 gives c = 0.25 and gamma 0.5, while 192 gives c = 0.75 and gamma 3.0.
    return c < 0.5 ? 2.0 * c : (c - 0.5) * 8.0 + 1.0;
}

// Dragging an outer handle recentres the middle one, which drops a gamma set earlier: low at 100
// and high at 255 take it to about 177, where GetGamma returns 1.0. Dragging the middle handle
// itself is left alone.
void TFormFilterLevel::KeepMidCentred()
{
    if (inputBar.IsDragging() && inputBar.DragIndex() != 1)
        inputBar.CenterValue(1);
}

TLevelParam TFormFilterLevel::Params() const
{
    TLevelParam p;
    p.low = static_cast<int>(inputBar.GetValue(0));
    p.mid = static_cast<int>(inputBar.GetValue(1));
    p.high = static_cast<int>(inputBar.GetValue(2));
    p.outLow = static_cast<int>(outputBar.GetValue(0));
    p.outHigh = static_cast<int>(outputBar.GetValue(1));
    p.gamma = GetGamma();
    return p;
}

void TFormFilterLevel::PaintControls()
{
    inputBar.PaintToWindow(*Surface);
    outputBar.PaintToWindow(*Surface);
    const auto low = static_cast<int32_t>(inputBar.GetValue(0));
    // One past the high level, as in GetGamma: 255 gives 256.
    const auto high = static_cast<int32_t>(inputBar.GetValue(2) + 1.0);
    if (ComboBoxHist->currentIndex() == 1)
        DrawHistogramChannels(histogramR, histogramG, histogramB, histogramView, 1.0, low, high);
    else
        DrawHistogram(histogram, histogramView, 1.0, 0xff000000u, low, high);
    histogramView.DrawToWindowAt(*Surface, kHistogramX, kHistogramY);
}

void TFormFilterLevel::FormMouseDown(int32_t x, int32_t y)
{
    inputBar.MouseDown(x, y);
    outputBar.MouseDown(x, y);
    KeepMidCentred();
    SliderMoved();
}

void TFormFilterLevel::FormMouseMove(int32_t x, int32_t y)
{
    inputBar.MouseMove(x, y);
    outputBar.MouseMove(x, y);
    KeepMidCentred();
    // Plain hovering must not start a preview; a press or release calls SliderMoved without this
    // test.
    if (inputBar.IsDragging() || outputBar.IsDragging())
        SliderMoved();
}

void TFormFilterLevel::FormMouseUp()
{
    inputBar.MouseUp();
    outputBar.MouseUp();
    KeepMidCentred();
    SliderMoved();
}

void TFormFilterLevel::SliderMoved()
{
    UpdateValueTexts();
    PaintControls();
    UpdatePreview();
}

TFilterRun TFormFilterLevel::Run(double) const
{
    return LevelFilterRun(Params());
}

void TFormFilterLevel::Prepare(TMDIChild& window)
{
    // Counting and resetting come before the index is set, since a changed index repaints at once
    // from the histograms and handles. A mode other than 0 or 1 keeps the histogram choice already
    // in the box.
    ComputeHistograms(window);
    ResetControls();
    if (m_mode == 0 || m_mode == 1)
        ComboBoxHist->setCurrentIndex(m_mode);
}

void TFormFilterLevel::FormShow()
{
    // No preview until a slider is touched.
    PaintControls();
}

} // namespace kiln
