// skininstall: installs the skin of the working folder into the game, or
// the skins of the folders given, one after another.
#include "InstallerDriver.h"
#include "SkinBatch.h"

namespace {

const char USAGE[] =
    "Usage: skininstall [FOLDER...]\n"
    "\n"
    "Installs car skins into Gravelmax.\n"
    "\n"
    "  skininstall            installs the skin of the working folder\n"
    "  skininstall FOLDER...  installs the skin of each FOLDER; a FOLDER without\n"
    "                         Skin.cfg is a pack: each of its folders holding one\n"
    "                         is installed, in the order of their names\n"
    "  skininstall --help     shows this text (also -h, and /? on Windows)\n"
    "\n"
    "With FOLDERs the exit code is 0 when every skin was installed, else 1.\n"
    "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";

int InstallHere(bool& counted) { return SkinInstallMain(&counted); }

}  // namespace

int main(int argc, char** argv) {
    static const KitProgram installer = {INSTALLER_TITLE, "Skin.cfg", "\n%u of %u skins installed.\n", USAGE,
                                         InstallHere};
    return RunKitProgram(argc, argv, installer);
}
