// Must not compile: the interface components do not see the main window.
#include "mainwindow/main_window.h"
