/*
 * Lets the user set up and run one scan without blocking the event loop. The Scan button applies
 * the settings and starts a worker thread, which fills m_image and then stores its outcome in
 * m_state. A timer on the dialog's thread polls that state, joins the worker and closes the
 * dialog, so widgets are never touched from the worker. The state does not go back to idle, so
 * each dialog scans at most once.
 */
#include "platform_qt/TFormScanSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

#include "platform_qt/SaneDevice.h"

namespace kiln {

namespace {

enum ScanState : int { kIdle = 0, kScanning = 1, kDone = 2, kFailed = 3 };

const char* ModeCaption(SaneDevice::Mode mode)
{
    switch (mode) {
    case SaneDevice::Mode::kLineart:
        return "黑白";
    case SaneDevice::Mode::kGrey:
        return "灰度";
    case SaneDevice::Mode::kColour:
        break;
    }
    return "彩色";
}

} // namespace

TFormScanSource::TFormScanSource(SaneDevice& device, QWidget* parent)
    : QDialog(parent)
    , m_device(device)
    , m_state(std::make_unique<std::atomic<int>>(kIdle))
{
    setObjectName(QStringLiteral("FormScanSource"));
    setWindowTitle(QStringLiteral("扫描"));
    ComboBoxMode = new QComboBox(this);
    ComboBoxMode->setObjectName(QStringLiteral("ComboBoxMode"));
    for (SaneDevice::Mode mode : device.Modes())
        ComboBoxMode->addItem(QString::fromUtf8(ModeCaption(mode)), static_cast<int>(mode));
    // Grey is the usual choice for drawings.
    if (const int grey = ComboBoxMode->findData(static_cast<int>(SaneDevice::Mode::kGrey)); grey >= 0)
        ComboBoxMode->setCurrentIndex(grey);
    EditResolution = new QSpinBox(this);
    EditResolution->setObjectName(QStringLiteral("EditResolution"));
    EditResolution->setSuffix(QStringLiteral(" dpi"));
    // A maximum of 0 means the device has no resolution setting; the box is then disabled and its
    // 300 still goes to Apply. Otherwise 300 is pulled into the device's range: with 50 to 200 dpi
    // the box starts at 200.
    const bool ranged = device.MaxDpi() > 0;
    EditResolution->setRange(ranged ? device.MinDpi() : 1, ranged ? device.MaxDpi() : 9600);
    EditResolution->setValue(std::clamp(300, EditResolution->minimum(), EditResolution->maximum()));
    EditResolution->setEnabled(ranged);
    LabelStatus = new QLabel(this);
    ButtonScan = new QPushButton(QStringLiteral("扫描"), this);
    ButtonScan->setObjectName(QStringLiteral("ButtonScan"));
    ButtonScan->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("取消"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("模式"), ComboBoxMode);
    form->addRow(QStringLiteral("分辨率"), EditResolution);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonScan);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelStatus);
    layout->addLayout(buttons);

    m_poll = new QTimer(this);
    m_poll->setInterval(30);
    connect(m_poll, &QTimer::timeout, this, [this] { CheckScan(); });
    connect(ButtonScan, &QPushButton::clicked, this, [this] { ButtonScanClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    // Without a mode there is no current item for ButtonScanClick to read.
    ButtonScan->setEnabled(ComboBoxMode->count() > 0);
}

TFormScanSource::~TFormScanSource()
{
    // The dialog can close while a scan runs, for example by Escape. The worker writes into
    // m_image and uses this object, and destroying a joinable std::thread ends the program, so it
    // is joined here.
    StopWorker();
}

void TFormScanSource::ButtonScanClick()
{
    if (*m_state != kIdle)
        return;
    const auto mode = static_cast<SaneDevice::Mode>(ComboBoxMode->currentData().toInt());
    if (!m_device.Apply(mode, EditResolution->value())) {
        reject();
        return;
    }
    ComboBoxMode->setEnabled(false);
    EditResolution->setEnabled(false);
    ButtonScan->setEnabled(false);
    LabelStatus->setText(QStringLiteral("正在扫描..."));
    *m_state = kScanning;
    // The state is set to scanning before the thread starts; set afterwards, it could overwrite
    // the result of a quick worker and the poll would wait forever.
    std::atomic<int>* state = m_state.get();
    m_worker = std::thread([this, state] { *state = m_device.Scan(m_image) ? kDone : kFailed; });
    m_poll->start();
}

void TFormScanSource::ButtonCancelClick()
{
    // If the worker has finished but the timer has not yet noticed, the click goes on to reject
    // and the picture is dropped.
    if (*m_state == kScanning) {
        // The worker ends soon after; CheckScan then closes the dialog.
        m_device.Cancel();
        ButtonCancel->setEnabled(false);
        return;
    }
    reject();
}

void TFormScanSource::CheckScan()
{
    const int state = *m_state;
    if (state == kScanning)
        return;
    m_poll->stop();
    // Joining before accept ensures that the worker is done with m_image when the caller reads it.
    StopWorker();
    if (state == kDone)
        accept();
    else
        reject();
}

void TFormScanSource::StopWorker()
{
    // Nothing was started, or CheckScan has already joined; this lets the destructor call it
    // again.
    if (!m_worker.joinable())
        return;
    // Cancelling first keeps the join from waiting for the whole page.
    if (*m_state == kScanning)
        m_device.Cancel();
    m_worker.join();
}

} // namespace kiln
