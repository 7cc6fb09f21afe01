// skinlist: lists the skins of the game's cars and what is wrong with them.
#include "SkinListDriver.h"

int main(int argc, char** argv) { return SkinListMain(argc, argv); }
