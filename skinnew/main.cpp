// skinnew: starts a new skin from one of a car's own skins.
#include "SkinNewDriver.h"

int main(int argc, char** argv) { return SkinNewMain(argc, argv); }
