#include "common/sendeschlange.h"

void Sendeschlange::setze_geraet(QAbstractSocket* geraet)
{
    ziel = geraet;
    ausgang.clear();
    ausgang_bytes = 0;
    unterwegs = false;
    fertig = eingereiht;
}

uint64_t Sendeschlange::reihe_ein(const QList<QByteArray>& teile)
{
    if (!ziel || teile.isEmpty())
        return 0;
    if (leer())
        bewegung.start();
    ausgang.append(teile);
    for (const QByteArray& t : teile)
        ausgang_bytes += t.size();
    eingereiht += teile.size();
    const uint64_t marke = eingereiht;
    gib_weiter();
    return marke;
}

qint64 Sendeschlange::wartende_bytes() const
{
    return ausgang_bytes + (ziel ? ziel->bytesToWrite() : 0);
}

bool Sendeschlange::geschrieben()
{
    bewegung.start();
    const uint64_t vorher = fertig;
    gib_weiter();
    return fertig != vorher;
}

// Hands over piece after piece as long as the socket takes each one whole; a
// piece the kernel cannot take at once goes on with the next bytesWritten.
void Sendeschlange::gib_weiter()
{
    if (in_arbeit)
        return;
    in_arbeit = true;
    while (ziel) {
        if (unterwegs) {
            if (ziel->bytesToWrite() > 0)
                break;
            unterwegs = false;
            ++fertig;
        }
        if (ausgang.isEmpty())
            break;
        const QByteArray teil = ausgang.takeFirst();
        ausgang_bytes -= teil.size();
        if (ziel->write(teil) != teil.size()) {
            setze_geraet(nullptr);  // a failed hand-over drops the rest
            break;
        }
        unterwegs = true;
        ziel->flush();
    }
    in_arbeit = false;
}
