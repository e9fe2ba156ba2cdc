#pragma once
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace kiln {

// Catches the desktop portal's one answer to a request (its Response
// signal): the answer code (0 success, 1 cancelled, 2 failed) and the
// address of the file it wrote, then ends the loop waiting for it.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
    bool answered = false;
    uint response = 2;
    QString uri;

public slots:
    void Response(uint code, const QVariantMap& results)
    {
        answered = true;
        response = code;
        uri = results.value(QStringLiteral("uri")).toString();
        loop.quit();
    }
};

} // namespace kiln
