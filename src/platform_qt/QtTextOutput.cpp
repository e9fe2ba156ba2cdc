#include "platform_qt/QtTextOutput.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <mutex>
#include <optional>

namespace kiln {

namespace {

constexpr char kVerticalMark = '@';

// Characters that stand turned in a vertical face: the East Asian wide ones.
bool IsFullWidth(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// How a character stands in a vertical column. The text is laid out as a
// horizontal line that is turned a quarter clockwise afterwards, so what is
// drawn plainly comes out turned, which is right for Latin and the narrow
// characters and for the brackets, dashes and long marks of vertical
// typesetting; the rest of the full-width characters must come out upright.
enum class VerticalForm {
    Turned,
    Upright,
    // Upright, and moved from the lower left of the cell to its upper right
    // as the vertical forms of commas and full stops stand.
    UprightCorner,
};

VerticalForm VerticalFormOf(char32_t c)
{
    switch (c) {
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF0C: // ，
    case 0xFF0E: // ．
        return VerticalForm::UprightCorner;
    case 0x2014: // —
    case 0x2015: // ―
    case 0x2025: // ‥
    case 0x2026: // …
    case 0x301C: // 〜
    case 0x30FC: // ー
    case 0xFF08: // （
    case 0xFF09: // ）
    case 0xFF0D: // －
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF1C: // ＜
    case 0xFF1D: // ＝
    case 0xFF1E: // ＞
    case 0xFF3B: // ［
    case 0xFF3D: // ］
    case 0xFF3F: // ＿
    case 0xFF5B: // ｛
    case 0xFF5C: // ｜
    case 0xFF5D: // ｝
    case 0xFF5E: // ～
        return VerticalForm::Turned;
    default:
        break;
    }
    if (c >= 0x3008 && c <= 0x3011) // 〈〉《》「」『』【】
        return VerticalForm::Turned;
    if (c >= 0x3014 && c <= 0x301B) // 〔〕〖〗〘〙〚〛
        return VerticalForm::Turned;
    return IsFullWidth(c) ? VerticalForm::Upright : VerticalForm::Turned;
}

QString OneChar(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

bool IsCjkFamily(const QString& family)
{
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) || systems.contains(QFontDatabase::Japanese)
        || systems.contains(QFontDatabase::TraditionalChinese);
}

// The installed face that stands in for missing Chinese and Japanese faces.
QString CjkFallbackFamily()
{
    for (const QFontDatabase::WritingSystem system : { QFontDatabase::SimplifiedChinese, QFontDatabase::Japanese }) {
        const QStringList families = QFontDatabase::families(system);
        if (!families.isEmpty())
            return families.front();
    }
    return {};
}

class QtTextFont : public ITextFont {
public:
    QtTextFont(const TTextFontRequest& request, const QString& fallback)
        : m_antialias(request.antialias)
    {
        QString family = QString::fromStdString(request.face);
        if (family.startsWith(QLatin1Char(kVerticalMark))) {
            m_vertical = true;
            family.remove(0, 1);
        }
        QStringList families { family };
        if (!fallback.isEmpty() && fallback != family)
            families.append(fallback);
        m_font.setFamilies(families);
        m_font.setWeight(request.weight >= 700 ? QFont::Bold : QFont::Normal);
        m_font.setItalic(request.italic);
        m_font.setUnderline(request.underline);
        m_font.setStrikeOut(request.strikeOut);
        m_font.setStyleStrategy(request.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
        FitHeight(request.height);
        m_metrics = std::make_unique<QFontMetrics>(m_font);
    }

    int32_t CellHeight() const override { return m_cell; }

    int32_t CharWidth(char32_t code) const override
    {
        if (m_vertical && IsFullWidth(code))
            return m_cell;
        return m_metrics->horizontalAdvance(OneChar(code));
    }

    void DrawChars(const TTextSurface& surface, const TPlacedChar* chars, size_t count, uint32_t colour) override
    {
        if (!surface.bits || surface.width < 1 || surface.height < 1 || count == 0)
            return;
        const QColor ink = QColor::fromRgb(colour | 0xFF000000u);
        if (surface.depth == 32) {
            QImage target(surface.bits, surface.width, surface.height, surface.stride, QImage::Format_ARGB32);
            Paint(target, chars, count, ink);
            return;
        }
        // Bits: glyphs are painted as coverage, and pixels covered at least
        // half are set. The coverage covers only the cells (with a cell of
        // room around them for overhangs), not the whole surface, which may
        // be a page of lines drawn one line at a time.
        const QRect band = CellBand(chars, count).intersected(QRect(0, 0, surface.width, surface.height));
        if (band.isEmpty())
            return;
        QImage coverage(band.width(), band.height(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        Paint(coverage, chars, count, Qt::black, band.topLeft());
        for (int32_t y = 0; y < band.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
            uint8_t* bits = surface.bits + static_cast<size_t>(y + band.y()) * surface.stride;
            for (int32_t i = 0; i < band.width(); ++i) {
                const int32_t x = i + band.x();
                if (qAlpha(row[i]) >= 128)
                    bits[x >> 3] = static_cast<uint8_t>(bits[x >> 3] | (1u << (x & 7)));
            }
        }
    }

    const QFont& Font() const { return m_font; }

private:
    // A positive height is the cell (ascent + descent): the pixel size is
    // brought down until the cell fits. A negative one is the em.
    void FitHeight(int32_t height)
    {
        if (height == 0)
            height = -12;
        const int32_t wanted = std::min(std::abs(height), 4096);
        m_font.setPixelSize(wanted);
        QFontMetrics metrics(m_font);
        if (height > 0) {
            for (int tries = 0; tries < 8 && metrics.ascent() + metrics.descent() > wanted; ++tries) {
                const int32_t cell = metrics.ascent() + metrics.descent();
                const int32_t size = m_font.pixelSize();
                m_font.setPixelSize(std::max(1, std::min(size - 1, size * wanted / cell)));
                metrics = QFontMetrics(m_font);
            }
            m_cell = wanted;
        } else {
            m_cell = metrics.ascent() + metrics.descent();
        }
        m_ascent = metrics.ascent();
    }

    // The cells of the characters grown by a cell each way, in 64 bits so
    // that far-off positions cannot overflow; clipped by the caller.
    QRect CellBand(const TPlacedChar* chars, size_t count) const
    {
        int64_t left = chars[0].x, top = chars[0].y, right = left, bottom = top;
        for (size_t i = 0; i < count; ++i) {
            const TPlacedChar& c = chars[i];
            left = std::min<int64_t>(left, c.x);
            top = std::min<int64_t>(top, c.y);
            right = std::max<int64_t>(right, int64_t(c.x) + CharWidth(c.code));
            bottom = std::max<int64_t>(bottom, int64_t(c.y) + m_cell);
        }
        const auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
        return QRect(QPoint(clamp(left - m_cell), clamp(top - m_cell)),
            QPoint(clamp(right + m_cell) - 1, clamp(bottom + m_cell) - 1));
    }

    // Draws the characters with origin at the target's top-left.
    void Paint(QImage& target, const TPlacedChar* chars, size_t count, const QColor& ink, QPoint origin = {})
    {
        QPainter painter(&target);
        painter.translate(-origin);
        SetUp(painter, ink);
        for (size_t i = 0; i < count; ++i) {
            const TPlacedChar& c = chars[i];
            if (!m_vertical || !IsFullWidth(c.code)) {
                painter.drawText(QPoint(c.x, c.y + m_ascent), OneChar(c.code));
                continue;
            }
            const VerticalForm form = VerticalFormOf(c.code);
            // Centred across the square cell, on the line's own baseline.
            const int32_t across = (m_cell - m_metrics->horizontalAdvance(OneChar(c.code))) / 2;
            if (form == VerticalForm::Turned) {
                painter.drawText(QPoint(c.x + across, c.y + m_ascent), OneChar(c.code));
                continue;
            }
            PaintUpright(painter, target, origin, QPoint(c.x, c.y) - origin, c.code, across, ink,
                form == VerticalForm::UprightCorner);
        }
    }

    // Draws the character so that it stands upright once the line is turned
    // clockwise: the cell's pixels are turned back into an upright square,
    // the glyph is drawn into it exactly as a horizontal line draws it, and
    // the square is turned into place again. Whole-pixel quarter turns keep
    // the glyph's pixels those of the horizontal line.
    void PaintUpright(QPainter& painter, QImage& target, QPoint origin, QPoint cell, char32_t code, int32_t across,
        const QColor& ink, bool corner)
    {
        const int32_t m = m_cell;
        if (m < 1)
            return;
        const QRect bounds = target.rect();
        if (!QRect(cell, QSize(m, m)).intersects(bounds))
            return;
        painter.end();
        QImage upright(m, m, target.format());
        upright.fill(Qt::transparent);
        // Upright (ux, uy) sits at (cell.x + uy, cell.y + m - 1 - ux) of the
        // line before the turn.
        const auto lineAt = [&](int32_t ux, int32_t uy) { return QPoint(cell.x() + uy, cell.y() + m - 1 - ux); };
        for (int32_t uy = 0; uy < m; ++uy) {
            auto* row = reinterpret_cast<QRgb*>(upright.scanLine(uy));
            for (int32_t ux = 0; ux < m; ++ux) {
                const QPoint p = lineAt(ux, uy);
                if (bounds.contains(p))
                    row[ux] = reinterpret_cast<const QRgb*>(target.constScanLine(p.y()))[p.x()];
            }
        }
        QPoint at(across, m_ascent);
        if (corner)
            at += CornerShift(code, across);
        {
            QPainter cellPainter(&upright);
            SetUp(cellPainter, ink);
            cellPainter.drawText(at, OneChar(code));
        }
        for (int32_t uy = 0; uy < m; ++uy) {
            const auto* row = reinterpret_cast<const QRgb*>(upright.constScanLine(uy));
            for (int32_t ux = 0; ux < m; ++ux) {
                const QPoint p = lineAt(ux, uy);
                if (bounds.contains(p))
                    reinterpret_cast<QRgb*>(target.scanLine(p.y()))[p.x()] = row[ux];
            }
        }
        painter.begin(&target);
        painter.translate(-origin);
        SetUp(painter, ink);
    }

    // The move that sets the glyph's ink, drawn at (across, ascent) in an
    // upright square, into the corner the commas and full stops take.
    QPoint CornerShift(char32_t code, int32_t across) const
    {
        const QRect ink = InkBox(code, across);
        if (ink.isNull())
            return {};
        std::call_once(m_markCornerFound, [this] { m_markCorner = MarkCorner(); });
        return m_markCorner.value_or(MirroredTopRight(ink)) - ink.topRight();
    }

    // Where the top-right of a corner mark goes: that of the ideographic
    // comma's ink, point-mirrored through the square's centre, so that a
    // mark in the lower left goes to the upper right as vertical setting
    // places it. Faces draw 、 and 。 in the lower left of the em but often
    // centre ， and ．, whose own ink mirrored would stay centred; all of
    // them take the one corner. None when the face has no ink for 、.
    std::optional<QPoint> MarkCorner() const
    {
        constexpr char32_t kComma = 0x3001;
        const QRect ink = InkBox(kComma, (m_cell - m_metrics->horizontalAdvance(OneChar(kComma))) / 2);
        if (ink.isNull())
            return std::nullopt;
        return MirroredTopRight(ink);
    }

    QPoint MirroredTopRight(const QRect& ink) const
    {
        return QPoint(m_cell - 1 - ink.left(), m_cell - 1 - ink.bottom());
    }

    // The pixels the glyph inks when drawn at (across, ascent) in an upright
    // square; null when it inks none.
    QRect InkBox(char32_t code, int32_t across) const
    {
        QImage probe(m_cell, m_cell, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter p(&probe);
            SetUp(p, Qt::black);
            p.drawText(QPoint(across, m_ascent), OneChar(code));
        }
        int32_t left = m_cell, top = m_cell, right = -1, bottom = -1;
        for (int32_t y = 0; y < m_cell; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
            for (int32_t x = 0; x < m_cell; ++x) {
                if (qAlpha(row[x]) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0)
            return {};
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    void SetUp(QPainter& painter, const QColor& ink) const
    {
        painter.setFont(m_font);
        painter.setPen(ink);
        painter.setRenderHint(QPainter::TextAntialiasing, m_antialias);
        painter.setRenderHint(QPainter::Antialiasing, m_antialias);
    }

    QFont m_font;
    std::unique_ptr<QFontMetrics> m_metrics;
    bool m_antialias = false;
    bool m_vertical = false;
    int32_t m_cell = 0;
    int32_t m_ascent = 0;
    // MarkCorner, found at the first corner mark drawn.
    mutable std::once_flag m_markCornerFound;
    mutable std::optional<QPoint> m_markCorner;
};

} // namespace

QtTextOutput::QtTextOutput()
    : m_fallback(CjkFallbackFamily())
{
}

QtTextOutput::~QtTextOutput() = default;

std::unique_ptr<ITextFont> QtTextOutput::CreateFont(const TTextFontRequest& request)
{
    return std::make_unique<QtTextFont>(request, m_fallback);
}

ITextFont& QtTextOutput::DefaultFont()
{
    if (!m_default) {
        TTextFontRequest request;
        request.face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
        request.height = 12;
        m_default = CreateFont(request);
    }
    return *m_default;
}

std::vector<TFontFace> QtTextOutput::Faces(int32_t charSet)
{
    std::vector<TFontFace> faces;
    const bool japanese = charSet == 128;
    const QStringList families = QFontDatabase::families(japanese ? QFontDatabase::Japanese : QFontDatabase::Latin);
    for (const QString& family : families) {
        faces.push_back({ family.toStdString(), charSet });
        if (IsCjkFamily(family))
            faces.push_back({ kVerticalMark + family.toStdString(), charSet });
    }
    return faces;
}

bool QtTextOutput::Covers(const TTextFontRequest& request, const std::string& text)
{
    const QtTextFont font(request, m_fallback);
    const QFontMetrics metrics(font.Font());
    for (const char32_t code : QString::fromStdString(text).toUcs4())
        if (!metrics.inFontUcs4(code))
            return false;
    return true;
}

} // namespace kiln
