#pragma once
#include <QImage>
#include <memory>

#include "platform/CaptureDevice.h"

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace kiln {

// The capture device through Qt Multimedia: the first of the system's
// video inputs in a capture session whose sink keeps the latest frame.
class QtCaptureDevice : public ICaptureDevice {
public:
    QtCaptureDevice();
    ~QtCaptureDevice() override;

    bool Connect(int32_t& width, int32_t& height) override;
    void Disconnect() override;
    bool LatestFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    QImage m_frame;
};

} // namespace kiln
