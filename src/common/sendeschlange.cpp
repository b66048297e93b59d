#include "common/sendeschlange.h"

void Sendeschlange::setze_geraet(QIODevice* geraet)
{
    ziel = geraet;
    ausgang.clear();
    offen = 0;
    fertig = eingereiht;
}

uint64_t Sendeschlange::reihe_ein(const QList<QByteArray>& teile)
{
    if (!ziel || teile.isEmpty())
        return 0;
    const bool frei = leer();
    ausgang.append(teile);
    eingereiht += teile.size();
    if (!frei)
        return 0;
    gib_weiter();
    return eingereiht;
}

bool Sendeschlange::geschrieben(qint64 bytes)
{
    offen -= bytes;
    if (offen > 0)
        return false;
    offen = 0;
    ++fertig;
    gib_weiter();
    return true;
}

void Sendeschlange::gib_weiter()
{
    if (offen > 0 || ausgang.isEmpty() || !ziel)
        return;
    const QByteArray teil = ausgang.takeFirst();
    offen = teil.size();
    if (ziel->write(teil) != teil.size())
        setze_geraet(nullptr);  // a failed hand-over drops the rest
}
