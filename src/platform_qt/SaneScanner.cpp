/*
 * Takes one picture from a SANE scanner in a single blocking call: it lists the devices, asks the
 * user only when there are several, opens the chosen one and runs the scan dialog on it. The
 * caller's image is assigned only once that dialog is accepted, so the other exits leave it as it
 * was.
 */
#include "platform_qt/SaneScanner.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform_qt/SaneDevice.h"
#include "platform_qt/TFormScanSource.h"

namespace kiln {

namespace {

// The device choice: a list of the devices, OK and Cancel. -1 when closed
// without a choice.
int ChooseDevice(
    const std::vector<SaneSession::TDevice>& devices, QWidget* parent, const std::function<void(QDialog&)>& onDialog)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FormScanDevice"));
    dialog.setWindowTitle(QStringLiteral("选择扫描仪"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ListDevices"));
    for (const SaneSession::TDevice& device : devices)
        list->addItem(QString::fromStdString(device.label));
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // The hook has to run before exec, which blocks until the dialog closes.
    if (onDialog)
        onDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return list->currentRow();
}

} // namespace

ScanResult SaneScanner::Acquire(TScanImage& image)
{
    // The order of the locals matters, as they are destroyed in reverse: the dialog first, which
    // joins its worker, then the device that worker uses, and the library session last.
    const SaneSession session;
    const std::vector<SaneSession::TDevice> devices = session.Devices();
    if (devices.empty())
        return ScanResult::kNoScanner;
    const int chosen = devices.size() == 1 ? 0 : ChooseDevice(devices, m_parent, onDialog);
    // Besides the -1 of a closed dialog, this catches a list with no current row, which also
    // reports -1.
    if (chosen < 0 || chosen >= static_cast<int>(devices.size()))
        return ScanResult::kDeclined;
    SaneDevice device;
    if (!device.Open(devices[static_cast<size_t>(chosen)].name))
        return ScanResult::kFailed;
    TFormScanSource dialog(device, m_parent);
    if (onDialog)
        onDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return ScanResult::kFailed;
    image = dialog.Image();
    return ScanResult::kScanned;
}

} // namespace kiln
