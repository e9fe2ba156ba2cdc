#pragma once

namespace kiln {

class CImage32;
class TFormCapture;
class TMainForm;

// A captured picture, made opaque, opened as a new 600 dpi page and the
// document panels laid out for it.
void OpenCapturedPicture(TMainForm& main, CImage32& picture);

// File > "捕捉(&K)" > "从设备导入(&V)...": the device connected through the
// capture dialog (without one its message, and no dialog), the dialog
// shown, and after OK its picture made opaque and opened as a new 600 dpi
// page; the device is disconnected in every case.
void DocCaptureDevice(TMainForm& main, TFormCapture& dialog);

} // namespace kiln
