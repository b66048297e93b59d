#include "common/datei.h"

#include <QFile>
#include <QFileInfo>

int16_t datei_vorhanden(const QString& pfad)
{
    if (pfad.isEmpty() || QFileInfo(pfad).isDir())
        return 0;
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? 1 : 0;
}
