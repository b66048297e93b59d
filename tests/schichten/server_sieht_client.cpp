// Must not compile: the server does not see the workstation client.
#include "client/arbeitsplatz.h"
