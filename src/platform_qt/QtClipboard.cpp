#include "platform_qt/QtClipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

namespace kiln {

namespace {

const std::string kPngType = "image/png";

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString TypeName(const std::string& type)
{
    return QString::fromStdString(type);
}

QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

bool QtClipboard::Replace(std::vector<TClipboardData> data)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    if (data.empty()) {
        clipboard->clear();
        return true;
    }
    auto* mime = new QMimeData;
    for (const TClipboardData& item : data)
        mime->setData(TypeName(item.type), Bytes(item.bytes));
    clipboard->setMimeData(mime);
    return true;
}

bool QtClipboard::Add(TClipboardData data)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    // The clipboard's own data goes when new data is set: copy it first.
    auto* mime = new QMimeData;
    if (const QMimeData* current = clipboard->mimeData())
        for (const QString& format : current->formats())
            mime->setData(format, current->data(format));
    mime->setData(TypeName(data.type), Bytes(data.bytes));
    clipboard->setMimeData(mime);
    return true;
}

bool QtClipboard::Has(const std::string& type) const
{
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && (mime->hasFormat(TypeName(type)) || (type == kPngType && mime->hasImage()));
}

bool QtClipboard::Get(const std::string& type, std::vector<uint8_t>& bytes) const
{
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return false;
    QByteArray data;
    if (mime->hasFormat(TypeName(type))) {
        data = mime->data(TypeName(type));
    } else if (type == kPngType && mime->hasImage()) {
        // An image Qt holds as an image object (copied in this process or
        // by another Qt program) is offered as PNG.
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly) || !qvariant_cast<QImage>(mime->imageData()).save(&buffer, "PNG"))
            return false;
    } else {
        return false;
    }
    bytes.assign(reinterpret_cast<const uint8_t*>(data.constData()),
        reinterpret_cast<const uint8_t*>(data.constData()) + data.size());
    return true;
}

} // namespace kiln
