// Shipped compose. For now it is the reference.
#include "app/mosaic_reference.h"

void ComposeMosaic() { ComposeMosaicReference(); }
