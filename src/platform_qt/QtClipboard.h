#pragma once
#include "platform/Clipboard.h"

class QMimeData;

namespace kiln {

// The clipboard as QClipboard holds it, each kind of data under its MIME
// type; an image Qt holds as an image object also counts as PNG data.
// Without a running QGuiApplication every call answers false.
class QtClipboard : public ClipboardBackend {
public:
    bool Replace(std::vector<TClipboardData> data) override;
    bool Add(TClipboardData data) override;
    bool Has(const std::string& type) const override;
    bool Get(const std::string& type, std::vector<uint8_t>& bytes) const override;

private:
    static bool CopyOut(const QMimeData& mime, const std::string& type, std::vector<uint8_t>& bytes);
};

} // namespace kiln
