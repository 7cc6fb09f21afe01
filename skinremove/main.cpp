// skinremove: takes the skin of the working folder out of the game again.
#include "RemoverDriver.h"

int main() { return SkinRemoveMain(); }
