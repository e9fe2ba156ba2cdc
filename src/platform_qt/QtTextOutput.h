#pragma once
#include <memory>

#include "platform/TextOutput.h"

#include <QString>

namespace kiln {

// The text output over Qt's fonts: glyphs painted with QPainter into a
// QImage laid over the caller's pixels. Faces the system lacks, the
// program's default Chinese ones among them, fall back to an installed CJK
// face; "@" faces are listed for each CJK face and stand full-width
// characters turned. Needs a QGuiApplication.
class QtTextOutput : public ITextOutput {
public:
    QtTextOutput();
    ~QtTextOutput() override;

    std::unique_ptr<ITextFont> CreateFont(const TTextFontRequest& request) override;
    ITextFont& DefaultFont() override;
    std::vector<TFontFace> Faces(int32_t charSet) override;

    // Whether the font made for the request has glyphs for every character
    // of the UTF-8 text (fallback faces included).
    bool Covers(const TTextFontRequest& request, const std::string& text);

private:
    // Looked up once: the font database is slow to ask.
    QString m_fallback;
    std::unique_ptr<ITextFont> m_default;
};

} // namespace kiln
