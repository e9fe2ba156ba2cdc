#pragma once
#include <QDialog>
#include <memory>
#include <vector>

#include "platform_qt/CImageView.h"

class QPushButton;
class QStatusBar;
class QTimer;

namespace kiln {

class ICaptureDevice;
class TImageBox;

// "从捕捉设备导入": a still picture from a video-capture device. While open
// it shows the device's latest frame, refreshed every 50 ms; after OK the
// picture on display becomes a new page. Made once at start-up; each use
// connects the device anew and disconnects it afterwards.
class TFormCapture : public QDialog {
    Q_OBJECT
public:
    // device: the capture device to use; null takes the system's own.
    TFormCapture(QWidget* parent, ICaptureDevice* device);
    ~TFormCapture() override;

    TImageBox* PaintBox = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* Timer = nullptr;

    bool connected = false;
    // The frame shown; sized to the device's frames at each connection,
    // blank until the first frame arrives.
    CImageView picture;

    // Connects the device; without one, "找不到捕捉设备" and connected stays
    // false.
    void Connect();
    void Disconnect();
    // The latest frame into the picture, and shown.
    void TimerTimer();

private:
    std::unique_ptr<ICaptureDevice> m_ownDevice;
    ICaptureDevice* m_device = nullptr;
    std::vector<uint32_t> m_frame;
};

} // namespace kiln
