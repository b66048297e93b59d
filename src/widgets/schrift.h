// The one face and size of the whole program. The twips geometry was laid out
// for a small 8-point sans-serif face at 96 dots per inch: Liberation Sans at
// 11 pixels keeps its widths (it matches Arial's) and 13-pixel list rows.
#pragma once

#include <QFont>

QFont programmschrift();
