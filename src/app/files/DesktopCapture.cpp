/*
 * Takes a picture of the whole desktop and opens it as a captured picture. CaptureDesktop first
 * grabs the screens through Qt and turns to the desktop portal over D-Bus only when that fails.
 * Either way the result is a CImage32, and a null pointer tells OpenDesktopPicture to show the
 * failure message instead.
 */
#include "app/files/DesktopCapture.h"

#include "app/files/DocCaptureDevice.h"
#include "app/files/PortalAnswer.h"
#include "app/mainwindow/TMainForm.h"
#include "image/CImage32.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform_qt/ImageAdapter.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstring>

namespace kiln {

namespace {

constexpr int kMsgReadFailed = 85;
constexpr int kPortalAnswerMs = 60000;
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");

// The picture as the program's image: same size, 0xAARRGGBB pixels.
bool CopyPicture(const QImage& source, CImage32& picture)
{
    // The size is compared after Resize as well, so the row copy below never writes into a picture
    // of other dimensions.
    if (source.isNull() || !picture.Resize(source.width(), source.height()) || picture.width != source.width()
        || picture.height != source.height())
        return false;
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    // Copied row by row, because Qt gives the address of each source row while the target rows lie
    // packed at width pixels.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(picture.Data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width), argb.constScanLine(y),
            static_cast<size_t>(picture.width) * 4);
    return true;
}

} // namespace

bool GrabScreens(CImage32& picture)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return false;
    // The union of all screens may start at negative coordinates. Screens of 1920 by 1080 at x =
    // -1920 and x = 0 make a desktop 3840 wide, and subtracting its top left puts them at 0 and
    // 1920.
    QRect desktop;
    for (const QScreen* screen : screens)
        desktop |= screen->geometry();
    CImage32 whole;
    if (desktop.isEmpty() || !whole.Resize(desktop.width(), desktop.height()) || whole.width != desktop.width()
        || whole.height != desktop.height())
        return false;
    QImage canvas = WrapImage32(whole);
    // Screens of unequal size leave gaps in the union, which stay black.
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (QScreen* screen : screens) {
            const QPixmap shot = screen->grabWindow(0);
            // One failed screen fails the whole grab, and the caller's picture is still untouched.
            if (shot.isNull())
                return false;
            const QRect place = screen->geometry();
            // Drawn into a rectangle of the screen's logical size, so a shot with more pixels on a
            // scaled display is shrunk to fit.
            painter.drawPixmap(QRect(place.topLeft() - desktop.topLeft(), place.size()), shot);
        }
    }
    picture = whole;
    return true;
}

// Blocks until the portal answers or the wait runs out. The wait runs an event loop, so other
// events of the program are handled meanwhile.
bool GrabThroughPortal(QDBusConnection bus, CImage32& picture)
{
    if (!bus.isConnected())
        return false;
    // The portal answers on a request object whose path follows from our
    // name on the bus and the token we give; listening there before asking
    // means no answer is missed.
    static int requests = 0;
    const QString token = QStringLiteral("panelwise%1_%2").arg(QCoreApplication::applicationPid()).arg(++requests);
    // The bus name ":1.42" loses its colon and becomes "1_42", the form the request path uses.
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    const QString request = QStringLiteral("org.freedesktop.portal.Request");
    const char* slot = SLOT(Response(uint, QVariantMap));
    PortalAnswer answer;
    bus.connect(kPortalService, path, request, "Response", &answer, slot);

    QDBusMessage call
        = QDBusMessage::createMethodCall(kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString() << QVariantMap { { "handle_token", token }, { "interactive", false } };
    const QDBusMessage reply = bus.call(call);
    bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    if (ok && !answer.answered) {
        // An older portal picks the request path itself.
        const QString given = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
        if (!given.isEmpty() && given != path) {
            bus.disconnect(kPortalService, path, request, "Response", &answer, slot);
            path = given;
            bus.connect(kPortalService, path, request, "Response", &answer, slot);
        }
        // Ends the wait after 60 seconds. With the loop as its context, the timer is dropped if
        // the loop is gone before then.
        QTimer::singleShot(kPortalAnswerMs, &answer.loop, &QEventLoop::quit);
        if (!answer.answered)
            answer.loop.exec();
    }
    bus.disconnect(kPortalService, path, request, "Response", &answer, slot);
    // Response 0 is the portal's success; other codes mean the request was cancelled or ended
    // otherwise.
    ok = ok && answer.answered && answer.response == 0;
    // An unreadable file gives a null image, which CopyPicture refuses.
    return ok && CopyPicture(QImage(QUrl(answer.uri).toLocalFile()), picture);
}

void OpenDesktopPicture(TMainForm& main, CImage32* picture)
{
    if (!picture) {
        AppMessageBox(static_cast<QWidget*>(&main), GetMessageText(kMsgReadFailed), kIconWarning, kButtonsOk);
        return;
    }
    OpenCapturedPicture(main, *picture);
}

void CaptureDesktop(TMainForm& main)
{
    CImage32 picture;
    bool grabbed = false;
    {
        // The wait cursor covers only the grab and is gone before a message or the new document
        // appears.
        const WaitCursorScope wait;
        grabbed = GrabScreens(picture) || GrabThroughPortal(QDBusConnection::sessionBus(), picture);
    }
    OpenDesktopPicture(main, grabbed ? &picture : nullptr);
}

} // namespace kiln
