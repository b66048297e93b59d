// The program's diagnostics: one logging category, on stderr by default.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(tablomat_log)
