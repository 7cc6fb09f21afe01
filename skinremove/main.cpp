// skinremove: takes the skin of the working folder out of the game again, or
// the skins of the folders given, one after another.
#include "RemoverDriver.h"
#include "SkinBatch.h"

namespace {

const char USAGE[] =
    "Usage: skinremove [FOLDER...]\n"
    "\n"
    "Takes car skins out of Gravelmax again.\n"
    "\n"
    "  skinremove             removes the skin of the working folder\n"
    "  skinremove FOLDER...   removes the skin of each FOLDER; a FOLDER without\n"
    "                         Skin.cfg is a pack: each of its folders holding one\n"
    "                         is removed, in the order of their names\n"
    "  skinremove --help      shows this text (also -h, and /? on Windows)\n"
    "\n"
    "With FOLDERs the exit code is 0 when every skin was removed, else 1.\n"
    "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";

int RemoveHere(bool& counted) { return SkinRemoveMain(&counted); }

}  // namespace

int main(int argc, char** argv) {
    static const KitProgram remover = {REMOVER_TITLE, "Skin.cfg", "\n%u of %u skins removed.\n", USAGE, RemoveHere};
    return RunKitProgram(argc, argv, remover);
}
