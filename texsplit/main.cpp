// texsplit: splits the three skin textures of the working folder, or of the
// folders given, one after another.
#include "SkinBatch.h"
#include "TgaSplitter.h"

namespace {

const char USAGE[] =
    "Usage: texsplit [FOLDER...]\n"
    "\n"
    "Splits the skin textures t9, t10 and t11 (<name>.tex.big.tga) into colour\n"
    "images <name>.tga and opacity images <name>_op.tga.\n"
    "\n"
    "  texsplit               splits the textures of the working folder\n"
    "  texsplit FOLDER...     splits the textures of each FOLDER; a FOLDER without\n"
    "                         t9.tex.big.tga is a pack: each of its folders\n"
    "                         holding one is split, in the order of their names\n"
    "  texsplit --help        shows this text (also -h, and /? on Windows)\n"
    "\n"
    "With FOLDERs the exit code is 0 when every folder was converted, else 1.\n"
    "More in USER-GUIDE.txt beside the program (README.md in the sources).\n";

// A run that returns has converted all three textures; a failed one ends
// the process.
int SplitHere(bool& counted) {
    const int code = TexsplitMain();
    counted = true;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    static const KitProgram converter = {TEXSPLIT_TITLE, "t9.tex.big.tga", "\n%u of %u skin folders converted.\n",
                                         USAGE, SplitHere};
    return RunKitProgram(argc, argv, converter);
}
