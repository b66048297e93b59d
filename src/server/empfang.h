// The server's reassembly of one connection's stream into payloads.
#pragma once

#include <QByteArray>
#include <QList>

// Takes one received chunk into the connection's buffer and returns the payloads
// it completes, in order. A complete chunk replaces what the buffer held; text
// before a start marker stays in front of its message and spoils its keyword.
QList<QByteArray> empfange_stueck(QByteArray& puffer, const QByteArray& chunk);
