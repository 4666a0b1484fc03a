/*
 * Defines the one integer quitFlag, which starts at zero.
 */
#include "mozeria.h"

int quitFlag = 0;
