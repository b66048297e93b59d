/*
 * File helpers on QFile: a test whether a file opens for reading, and appending one line so it
 * lands whole or is cut back out.
 */
#include "common/datei.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

int16_t datei_vorhanden(const QString& pfad)
{
    // An empty path or a folder counts as absent without trying to open it.
    if (pfad.isEmpty() || QFileInfo(pfad).isDir())
        return 0;
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? 1 : 0;
}

bool haenge_zeile_an(const QString& pfad, const QByteArray& zeile, QString& grund)
{
    QFile datei(pfad);
    // Unbuffered: the write's result is what reached the file, not what a buffer took.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        grund = datei.errorString();
        return false;
    }
    // The size before writing is where a short write is cut back to.
    const qint64 vorher = datei.size();
    const qint64 geschrieben = datei.write(zeile);
    if (geschrieben == zeile.size())
        return true;
    // The reason is the device's error text, or else a byte count such as "nur 3 von 10 Bytes
    // geschrieben", with a negative result shown as 0.
    grund = datei.error() != QFileDevice::NoError
        ? datei.errorString()
        : QStringLiteral("nur %1 von %2 Bytes geschrieben").arg(std::max<qint64>(geschrieben, 0)).arg(zeile.size());
    // A failed cut-back adds its own reason; the result is false either way.
    if (datei.size() != vorher && !datei.resize(vorher))
        grund += QStringLiteral("; der Rest der Zeile l\u00E4sst sich nicht entfernen: ") + datei.errorString();
    return false;
}
