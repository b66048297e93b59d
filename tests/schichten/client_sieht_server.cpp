// Must not compile: the workstation client does not see the server.
#include "server/form3.h"
