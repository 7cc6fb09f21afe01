// The console where the host is not Windows: a program never owns a window
// of its own that closes when it ends, so no console is reported.
#include "Platform.h"

ConsoleFacts ReadConsoleFacts() { return ConsoleFacts{}; }
