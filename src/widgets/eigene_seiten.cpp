/*
 * Gives an RGB32 image pixel memory from an anonymous private mmap of width × height × 4 bytes.
 * QImage is handed a cleanup function that unmaps those pages and deletes the record of their
 * start and length. A zero size or a failed map falls back to an ordinary QImage.
 */
#include "widgets/eigene_seiten.h"

#include <sys/mman.h>

QImage eigene_seiten(int breite, int hoehe)
{
    struct Seiten {
        void* anfang;
        size_t laenge;
    };
    // The size is multiplied in size_t, so a large surface does not overflow int.
    const size_t laenge = size_t(breite) * size_t(hoehe) * sizeof(QRgb);
    void* anfang = laenge ? mmap(nullptr, laenge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
    if (anfang == MAP_FAILED)
        return QImage(breite, hoehe, QImage::Format_RGB32);
    return QImage(static_cast<uchar*>(anfang), breite, hoehe, qsizetype(breite) * sizeof(QRgb), QImage::Format_RGB32,
                  [](void* info) {
                      const Seiten* s = static_cast<Seiten*>(info);
                      munmap(s->anfang, s->laenge);
                      delete s;
                  },
                  new Seiten{anfang, laenge});
}
