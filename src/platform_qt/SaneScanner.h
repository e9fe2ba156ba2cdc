#pragma once
#include <functional>

#include "platform/Scanner.h"

class QDialog;
class QWidget;

namespace kiln {

// The scanner through SANE: the device choice (when there is more than one
// device), then the scan dialog of the chosen device. Dialogs are owned by
// parent, the main window.
class SaneScanner : public ScannerBackend {
public:
    explicit SaneScanner(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    ScanResult Acquire(TScanImage& image) override;

    // Called with each dialog just before it runs, so tests can drive it.
    std::function<void(QDialog&)> onDialog;

private:
    QWidget* m_parent;
};

} // namespace kiln
