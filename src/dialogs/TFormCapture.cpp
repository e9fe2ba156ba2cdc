/*
 * Shows the live picture of a capture device in a fixed-size dialog. The timer runs from
 * construction on, but its ticks do nothing while the dialog is hidden; otherwise each one takes
 * the latest frame through m_frame into picture and repaints the box. Frames are asked for only
 * between Connect and Disconnect.
 */
#include "dialogs/TFormCapture.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "dialogs/DialogControls.h"
#include "dialogs/TImageBox.h"
#include "platform/CaptureDevice.h"
#include "platform_qt/QtCaptureDevice.h"
#include "util/AppMessageBox.h"

#include <algorithm>
#include <cstring>

namespace kiln {

TFormCapture::TFormCapture(QWidget* parent, ICaptureDevice* device)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_device(device)
{
    // A device passed in stays the caller's and must outlive the dialog, whose destructor may
    // still disconnect it.
    if (!m_device) {
        m_ownDevice = std::make_unique<QtCaptureDevice>();
        m_device = m_ownDevice.get();
    }
    setObjectName(QStringLiteral("FormCapture"));
    setWindowTitle(QStringLiteral("从捕捉设备导入"));
    setFixedSize(435, 277);
    // The picture is shown from the box's top-left corner, cut at its
    // 320 x 240 pixels.
    PaintBox = new TImageBox(this, picture);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(108, 12, 320, 240);
    BitBtn1 = PlaceOkButton(this, "BitBtn1", 8, 12, 93, 25);
    BitBtn2 = PlaceCancelButton(this, "BitBtn2", 8, 44, 93, 25);
    StatusBar = Place<QStatusBar>(this, "StatusBar", 0, 258, 435, 19);
    StatusBar->setSizeGripEnabled(false);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(50);
    connect(Timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            TimerTimer();
    });
    Timer->start();
}

TFormCapture::~TFormCapture()
{
    Disconnect();
}

void TFormCapture::Connect()
{
    int32_t width = 0, height = 0;
    if (!m_device->Connect(width, height)) {
        AppMessageBox(static_cast<QWidget*>(this), "找不到捕捉设备", kIconWarning, kButtonsOk);
        connected = false;
        return;
    }
    // The picture is blanked so that a frame from an earlier connection does not show until the
    // first new one arrives.
    picture.Resize(width, height);
    picture.Fill(0);
    connected = true;
}

void TFormCapture::Disconnect()
{
    if (!connected)
        return;
    m_device->Disconnect();
    connected = false;
}

void TFormCapture::TimerTimer()
{
    int32_t width = 0, height = 0;
    // The size tests come before the copy: a 640 x 480 frame needs 307200 elements in m_frame, of
    // which 1228800 bytes are copied. Without a usable frame the former picture is painted again.
    if (connected && m_device->LatestFrame(m_frame, width, height) && width > 0 && height > 0
        && m_frame.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) && picture.Resize(width, height))
        std::memcpy(picture.Data(), m_frame.data(), static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    PaintBox->update();
}

} // namespace kiln
