/*
 * Reads three percentage sliders and hands their positions to ChannelFilterRun. A slider's
 * valueChanged signal leads to ControlChanged, the common path for user changes, while
 * UpdateLabels writes the percentages beside the bars. Resets go through Resetting, and a row's
 * button then calls ControlChanged itself.
 */
#include "app/filters/TFormFilterChannel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/shell/CommandRoad.h"
#include "commands/ApplyColorFilter.h"

namespace kiln {

namespace {
constexpr int kRowY[] = { 16, 52, 88 };
} // namespace

TFormFilterChannel::TFormFilterChannel(TMainForm& mainForm)
    : TFormColorFilter(mainForm, "FormFilterChannel", QStringLiteral("通道"), 453, 154)
{
    Label1 = AddLabel("Label1", QStringLiteral("R"), 16, kRowY[0]);
    Label2 = AddLabel("Label2", QStringLiteral("G"), 16, kRowY[1]);
    Label4 = AddLabel("Label4", QStringLiteral("B"), 16, kRowY[2]);
    TrackBarR = AddTrackBar("TrackBarR", 32, kRowY[0] - 4, 300, 0, 300, 100);
    TrackBarG = AddTrackBar("TrackBarG", 32, kRowY[1] - 4, 300, 0, 300, 100);
    TrackBarB = AddTrackBar("TrackBarB", 32, kRowY[2] - 4, 300, 0, 300, 100);
    LabelR = AddLabel("LabelR", QStringLiteral("100 %"), 336, kRowY[0]);
    LabelG = AddLabel("LabelG", QStringLiteral("100 %"), 336, kRowY[1]);
    LabelB = AddLabel("LabelB", QStringLiteral("100 %"), 336, kRowY[2]);
    QPushButton** buttons[] = { &ButtonR, &ButtonG, &ButtonB };
    QSlider* bars[] = { TrackBarR, TrackBarG, TrackBarB };
    const char* names[] = { "ButtonR", "ButtonG", "ButtonB" };
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = *buttons[i] = new QPushButton(QStringLiteral("复位"), this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setGeometry(380, kRowY[i] - 4, 61, 21);
        // A fresh local in each pass, captured by value below, so each button keeps the bar of its
        // own row.
        QSlider* bar = bars[i];
        connect(button, &QPushButton::clicked, this, CommandRoad([this, bar] { ResetBar(bar); }));
        connect(bar, &QSlider::valueChanged, this, [this] { ControlChanged(); });
    }
    AddButtons(132, 120);
}

void TFormFilterChannel::ResetControls()
{
    // A setValue that moves a bar fires valueChanged and so ControlChanged; Resetting encloses all
    // three, so they count as one reset.
    Resetting([this] {
        for (QSlider* bar : { TrackBarR, TrackBarG, TrackBarB })
            bar->setValue(100);
    });
}

void TFormFilterChannel::UpdateLabels()
{
    const std::pair<QLabel*, QSlider*> rows[] = { { LabelR, TrackBarR }, { LabelG, TrackBarG }, { LabelB, TrackBarB } };
    for (const auto& [label, bar] : rows) {
        // Just the %1 is replaced; the lone % after it stays as the percent sign. The width is
        // then refitted, as "5 %" and "300 %" differ in length.
        label->setText(QStringLiteral("%1 %").arg(bar->value()));
        label->adjustSize();
    }
}

TFilterRun TFormFilterChannel::Run(double) const
{
    // Passes whole percents, not factors: a bar at 150 goes in as 150. They are not lengths, so
    // the scale has no part in it.
    return ChannelFilterRun(TrackBarR->value(), TrackBarG->value(), TrackBarB->value());
}

void TFormFilterChannel::Prepare(TMDIChild&)
{
    ResetControls();
}

void TFormFilterChannel::ResetBar(QSlider* bar)
{
    // A bar already at 100 sends no change of its own.
    Resetting([bar] { bar->setValue(100); });
    ControlChanged();
}

} // namespace kiln
