#pragma once
#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/Scanner.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kiln {

class SaneDevice;

// The scan dialog of one open device: mode, resolution, Scan and Cancel.
// Scan runs the device on a worker thread while the dialog's event loop
// keeps the program painting; the dialog closes accepted with the picture,
// or rejected by Cancel (which stops a running scan) or a device failure.
class TFormScanSource : public QDialog {
public:
    TFormScanSource(SaneDevice& device, QWidget* parent = nullptr);
    ~TFormScanSource() override;

    const TScanImage& Image() const { return m_image; }

    QComboBox* ComboBoxMode = nullptr;
    QSpinBox* EditResolution = nullptr;
    QPushButton* ButtonScan = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QLabel* LabelStatus = nullptr;

private:
    void ButtonScanClick();
    void ButtonCancelClick();
    void CheckScan();
    void StopWorker();

    SaneDevice& m_device;
    TScanImage m_image;
    std::thread m_worker;
    std::unique_ptr<std::atomic<int>> m_state; // 0 idle, 1 scanning, 2 done, 3 failed
    QTimer* m_poll = nullptr;
};

} // namespace kiln
