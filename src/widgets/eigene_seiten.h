// Images on memory pages of their own.
#pragma once

#include <QImage>

// An RGB32 image on pages of its own, given back when it goes. A panel's
// drawing surface is large and short-lived: glibc, freeing a block that
// large, would raise its threshold for blocks mapped on their own, and
// smaller blocks that came later would stay in the heap for good.
QImage eigene_seiten(int breite, int hoehe);
