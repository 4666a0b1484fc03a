// Mozeria takes no command line and no configuration.
#include "app/app.h"

int main() { AppMain(); }
