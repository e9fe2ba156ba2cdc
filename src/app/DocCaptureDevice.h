#pragma once

namespace kiln {

class TFormCapture;
class TMainForm;

// File > "捕捉(&K)" > "从设备导入(&V)...": the device connected through the
// capture dialog (without one its message, and no dialog), the dialog
// shown, and after OK its picture made opaque and opened as a new 600 dpi
// page; the device is disconnected in every case.
void DocCaptureDevice(TMainForm& main, TFormCapture& dialog);

} // namespace kiln
