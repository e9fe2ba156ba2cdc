/*
 * Connects to the first video input and keeps its newest usable frame. Connect wires camera,
 * session and sink; the sink's callback then replaces m_frame, which LatestFrame copies out and
 * Disconnect clears.
 */
#include "platform_qt/QtCaptureDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstring>

namespace kiln {

namespace {

// Frames of a device that tells no format.
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;
// Larger frames than any canvas are not taken.
constexpr int kMaxSide = 32760;

} // namespace

QtCaptureDevice::QtCaptureDevice() = default;

QtCaptureDevice::~QtCaptureDevice()
{
    Disconnect();
}

bool QtCaptureDevice::Connect(int32_t& width, int32_t& height)
{
    Disconnect();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return false;
    m_camera = std::make_unique<QCamera>(inputs.first());
    m_sink = std::make_unique<QVideoSink>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // The sink is also the connection's context, so destroying it ends the callback that captures
    // this.
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(), [this](const QVideoFrame& frame) {
        QImage image = frame.toImage();
        // A null or oversized frame is skipped, and the previous one stays.
        if (!image.isNull() && image.width() <= kMaxSide && image.height() <= kMaxSide)
            m_frame = image.convertToFormat(QImage::Format_ARGB32);
    });
    m_camera->start();
    // This size is known before a frame arrives; LatestFrame reports each frame's own size, which
    // may differ.
    QSize size = m_camera->cameraFormat().resolution();
    if (!size.isValid() || size.isEmpty())
        size = QSize(kDefaultWidth, kDefaultHeight);
    width = std::min(size.width(), kMaxSide);
    height = std::min(size.height(), kMaxSide);
    return true;
}

void QtCaptureDevice::Disconnect()
{
    if (m_camera)
        m_camera->stop();
    // The session goes first, as it points to the sink and the camera.
    m_session.reset();
    m_sink.reset();
    m_camera.reset();
    m_frame = QImage();
}

bool QtCaptureDevice::LatestFrame(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    // False until the first usable frame after Connect.
    if (m_frame.isNull())
        return false;
    width = m_frame.width();
    height = m_frame.height();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are packed without gaps: at width 320, row 2 starts at pixel 640.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), m_frame.constScanLine(y),
            static_cast<size_t>(width) * 4);
    return true;
}

} // namespace kiln
