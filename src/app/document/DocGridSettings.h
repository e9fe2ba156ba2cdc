#pragma once

namespace kiln {

class TFormGridSet;
class TMainForm;

// View > "网格设置(&S)...": the grid dialog filled from the engine settings,
// what it holds after OK stored back (TFormGridSet::Store), and the active
// page redrawn whatever the answer.
void DocGridSettings(TMainForm& main, TFormGridSet& dialog);

} // namespace kiln
