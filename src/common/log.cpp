/*
 * Defines the tablomat_log category that the header declares.
 */
#include "common/log.h"

Q_LOGGING_CATEGORY(tablomat_log, "tablomat")
