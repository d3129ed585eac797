/*
 * Defines the one global string that the header declares, initially empty.
 */
#include "console/servername.h"

QString ServerName;
