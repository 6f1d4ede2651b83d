// A plain value; compiling its header on its own keeps it self-contained.
#include "KpUtility/KpSqlite3Results.h"
