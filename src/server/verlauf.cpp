// The monthly history files Verlauf/<year>-<month>.dat.
#include "server/brettdienst.h"

#include "common/datei.h"
#include "common/log.h"
#include "common/nachrichten.h"
#include "common/text.h"
#include "common/zahl.h"
#include "server/verbindungen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

const QString VERLAUF_ORDNER = QStringLiteral("Verlauf");

// Only names the writer produces: digits, "-", month 1 to 12 without leading zero.
bool ist_monatsname(const QString& name)
{
    // Anchored on the whole text: "$" would also let a name end in a line break.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+-([1-9]|1[0-2])")));
    return form.match(name).hasMatch();
}

}  // namespace

// The status change stands whatever happens here; a line that cannot be
// written is lost, and the server's operator is told of each one.
void Brettdienst::haenge_verlauf_an(const QString& login, const QDateTime& jetzt, const QString& zeit, int16_t status)
{
    QDir ordner(gemeinsam.programm_ordner);
    const QDate heute = jetzt.date();
    const QString pfad = ordner.filePath(QStringLiteral("%1/%2-%3.dat").arg(VERLAUF_ORDNER).arg(heute.year()).arg(heute.month()));
    const QString zeile = login + g_trenner + zeit + g_trenner + QString::number(status);
    QString grund;
    if (!ordner.exists(VERLAUF_ORDNER) && !ordner.mkdir(VERLAUF_ORDNER))
        grund = QStringLiteral("der Ordner %1 l\u00E4sst sich nicht anlegen").arg(VERLAUF_ORDNER);
    else if (haenge_zeile_an(pfad, nach_cp1252(zeile) + "\r\n", grund)) {
        verlauf_gemeldet = false;
        return;
    }
    qCWarning(tablomat_log, "Verlaufszeile nicht geschrieben (%s): %s: %s", qUtf8Printable(QDir::toNativeSeparators(pfad)),
              qUtf8Printable(grund), qUtf8Printable(QString(zeile).replace(QChar(9), u' ')));
    if (std::exchange(verlauf_gemeldet, true))
        return;
    // The request that wrote the line goes on meanwhile.
    const QString text = QStringLiteral("Der Verlauf %1 l\u00E4sst sich nicht beschreiben: %2\r\n"
                                        "Statuswechsel fehlen im Verlauf, bis er sich wieder beschreiben l\u00E4sst. "
                                        "Bitte Schreibrecht und freien Platz pr\u00FCfen.")
                             .arg(QDir::toNativeSeparators(pfad), grund);
    emit meldung(text);
}

void Brettdienst::hole_verlauf(const HoleVerlauf& anfrage, int16_t index)
{
    const int16_t platz = anfrage.platz;
    const QString& monat = anfrage.monat;
    const QString pfad = QDir(gemeinsam.programm_ordner).filePath(VERLAUF_ORDNER + u'/' + monat + QStringLiteral(".dat"));

    QList<VerlaufPaar> liste;
    if (!ist_monatsname(monat) || datei_vorhanden(pfad) != 1) {
        netz.Server_SendMessage(baue_hier_kein_verlauf(), index, -1);
    } else {
        QFile datei(pfad);
        if (datei.open(QIODevice::ReadOnly)) {
            const QString login = (*db_mitarbeiter)[platz].Login;
            while (!datei.atEnd()) {
                QByteArray zeile = datei.readLine();
                while (zeile.endsWith('\n') || zeile.endsWith('\r'))
                    zeile.chop(1);
                // A line the writer did not produce is skipped: fewer than three fields,
                // or a marker byte, which would cut the answer or frame a message of its own.
                if (std::any_of(zeile.cbegin(), zeile.cend(), [](char b) { return b >= 2 && b <= 5; }))
                    continue;
                const QStringList teile = aus_cp1252(zeile).split(QChar(9));
                if (teile.size() >= 3 && gleich_ohne_gross_klein(teile[0], login))
                    liste.append({teile[1], teile[2]});
            }
        }
    }
    netz.Server_SendMessage(baue_hier_verlauf(liste), index, -1);
}
