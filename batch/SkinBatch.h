// The command line the skin programs share (texsplit, skininstall,
// skinremove): one skin in the working folder, or several skin folders
// given, one after another.
//
// Rules:
//  - No argument: the program's one run in the working folder, exactly as
//    it always was, with its own exit codes.
//  - "-h", "--help" and the host's own help switch ("/?" on Windows): the
//    usage text, exit code 0, nothing else done. Any other argument that
//    starts with "-": the usage text, exit code 2, nothing done.
//  - FOLDERs: the banner once, then the skins in turn. A FOLDER holding the
//    program's input file is one skin. A FOLDER without it is a pack: each
//    of its direct subfolders that holds the input is one skin, in byte
//    order of their names, shown as FOLDER, the separator and the name. A
//    subfolder that is a link is passed over: a download never leads the
//    kit into folders it was not given.
//  - Each skin is the program started again in the skin's folder, without
//    its banner: it prints, writes and ends early exactly as a run started
//    there would, and nothing of one skin's run reaches the next. It reports
//    through its exit code whether the skin counted.
//  - Lines: "\n>>>\tSkin folder: '<folder>'\n" before each skin;
//    "\n***\tERROR: '<FOLDER>' is not a folder!\n" for a FOLDER that is
//    none or cannot be read; "\n***\tERROR: '<FOLDER>' holds no skin!\n";
//    "\n***\tERROR: '<folder>' is already listed!\n" for a skin folder
//    given a second time (the same folder to the host, however named).
//    Each of these counts as one skin not done. Then the program's summary.
//  - Exit code 0 when every skin counted, 1 otherwise.
#pragma once

struct KitProgram {
    const char* title;    // the banner's title
    const char* input;    // the file a skin folder holds: "Skin.cfg"
    const char* summary;  // printf text of the summary: done, then total
    const char* usage;    // the usage text, printed as it stands
    // The program's run in the working folder: its exit code, with counted
    // set when the skin counts (when the run does not end early before).
    int (*run)(bool& counted);
};

// The whole program: main hands over its arguments.
int RunKitProgram(int argc, char** argv, const KitProgram& program);
