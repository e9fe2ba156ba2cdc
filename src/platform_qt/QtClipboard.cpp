#include "platform_qt/QtClipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <memory>
#include <new>

#include "util/FirstRefusal.h"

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

// Runs fill over new contents; false, with the refusal noted, when memory
// ran out on the way.
template <class Road> bool MadeWhole(Road fill)
{
    try {
        fill();
        return true;
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return false;
    }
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
    // The new contents are made whole before they replace the old: memory
    // that runs out on the way leaves the clipboard as it was.
    auto mime = std::make_unique<QMimeData>();
    if (!MadeWhole([&] {
            for (const TClipboardData& item : data)
                mime->setData(TypeName(item.type), Bytes(item.bytes));
        }))
        return false;
    clipboard->setMimeData(mime.release());
    return true;
}

bool QtClipboard::Add(TClipboardData data)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    // The clipboard's own data goes when new data is set: copy it first.
    auto mime = std::make_unique<QMimeData>();
    if (!MadeWhole([&] {
            if (const QMimeData* current = clipboard->mimeData())
                for (const QString& format : current->formats())
                    mime->setData(format, current->data(format));
            mime->setData(TypeName(data.type), Bytes(data.bytes));
        }))
        return false;
    clipboard->setMimeData(mime.release());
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
    // Bytes memory cannot hold are not had: the refusal is noted for the
    // road that asked, which says memory rather than a missing picture.
    try {
        return CopyOut(*mime, type, bytes);
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return false;
    }
}

bool QtClipboard::CopyOut(const QMimeData& mime, const std::string& type, std::vector<uint8_t>& bytes)
{
    QByteArray data;
    if (mime.hasFormat(TypeName(type))) {
        data = mime.data(TypeName(type));
    } else if (type == kPngType && mime.hasImage()) {
        // An image Qt holds as an image object (copied in this process or
        // by another Qt program) is offered as PNG.
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly) || !qvariant_cast<QImage>(mime.imageData()).save(&buffer, "PNG"))
            return false;
    } else {
        return false;
    }
    bytes.assign(reinterpret_cast<const uint8_t*>(data.constData()),
        reinterpret_cast<const uint8_t*>(data.constData()) + data.size());
    return true;
}

} // namespace kiln
