#include "SkinBatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Console.h"
#include "ConsoleWindow.h"
#include "Platform.h"

namespace {

namespace fs = std::filesystem;

// The environment variable that tells a program it runs one skin for a run
// of several: no banner, the outcome in the exit code.
constexpr char SKIN_RUN_MARK[] = "SKINKIT_ONE_SKIN_OF_MANY";

// What a skin's run reports: 0 counted, anything else not.
constexpr int SKIN_COUNTED = 0;
constexpr int SKIN_NOT_COUNTED = 1;

// Folder names travel as UTF-8 text; the host's path is made from it and
// back (Windows: the wide names, whole whatever the code page).
fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

bool TextOf(const fs::path& path, std::string& text) {
    try {
        const std::u8string u = path.u8string();
        text.assign(u.begin(), u.end());
        return true;
    } catch (const std::exception&) {  // a name the host cannot spell in UTF-8
        return false;
    }
}

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help" || IsHostHelpSwitch(argument);
}

enum class Form { Folders, Help, Wrong };

// Any argument that is no help and starts with "-" makes the line wrong,
// wherever it stands; else any help asks for help.
Form ReadForm(const std::vector<std::string>& arguments) {
    bool help = false;
    for (const std::string& a : arguments) {
        if (IsHelp(a))
            help = true;
        else if (!a.empty() && a[0] == '-')
            return Form::Wrong;
    }
    return help ? Form::Help : Form::Folders;
}

// True when folder holds the input as a file, the name matched as the
// host matches names (Windows: also a short name; elsewhere letter case
// folded, as the program itself will open it).
bool HoldsInput(const fs::path& folder, const char* input) {
    std::error_code error;
    if (fs::is_regular_file(folder / PathOf(input), error)) return true;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name;
        if (TextOf(it->path().filename(), name) && SameHostName(name.c_str(), input) &&
            it->is_regular_file(error))
            return true;
    }
    return false;
}

struct SkinFolder {
    std::string shown;  // as the user gave it, or FOLDER, separator, name
    fs::path path;
};

std::string InFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsHostSeparator(folder.back())) return folder + name;
    return folder + HostSeparator() + name;
}

// The pack's skin folders: direct subfolders (no links) that hold the
// input, in byte order of their names.
std::vector<SkinFolder> PackSkins(const std::string& given, const fs::path& pack, const char* input) {
    std::vector<SkinFolder> skins;
    std::error_code error;
    fs::directory_iterator it(pack, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        std::string name;
        if (it->is_symlink(kind) || !it->is_directory(kind) || !TextOf(it->path().filename(), name)) continue;
        if (HoldsInput(it->path(), input)) skins.push_back({InFolder(given, name), it->path()});
    }
    std::sort(skins.begin(), skins.end(),
              [](const SkinFolder& a, const SkinFolder& b) { return a.shown < b.shown; });
    return skins;
}

class Batch {
public:
    explicit Batch(const KitProgram& program) : program_(program) {}

    void Given(const std::string& given) {
        const fs::path path = PathOf(given);
        std::error_code error;
        fs::directory_iterator probe(path, error);  // a folder that can be read
        if (error || !fs::is_directory(path, error)) return NotDone("\n***\tERROR: '%s' is not a folder!\n", given);
        if (HoldsInput(path, program_.input)) return Skin({given, path});
        const std::vector<SkinFolder> skins = PackSkins(given, path, program_.input);
        if (skins.empty()) return NotDone("\n***\tERROR: '%s' holds no skin!\n", given);
        for (const SkinFolder& skin : skins) Skin(skin);
    }

    int Summary() const {
        std::printf(program_.summary, done_, total_);
        return done_ == total_ ? 0 : 1;
    }

private:
    const KitProgram& program_;
    std::vector<fs::path> run_;  // the skin folders already taken
    unsigned total_ = 0;
    unsigned done_ = 0;

    void NotDone(const char* line, const std::string& folder) {
        ++total_;
        std::printf(line, ShownPath(folder.c_str()).c_str());
    }

    bool AlreadyRun(const fs::path& path) const {
        return std::any_of(run_.begin(), run_.end(), [&](const fs::path& earlier) {
            std::error_code error;
            return fs::equivalent(earlier, path, error);
        });
    }

    void Skin(const SkinFolder& skin) {
        if (AlreadyRun(skin.path)) return NotDone("\n***\tERROR: '%s' is already listed!\n", skin.shown);
        run_.push_back(skin.path);
        std::string folder;
        int code = SKIN_NOT_COUNTED;
        if (!TextOf(skin.path, folder)) return NotDone("\n***\tERROR: '%s' is not a folder!\n", skin.shown);
        std::printf("\n>>>\tSkin folder: '%s'\n", ShownPath(skin.shown.c_str()).c_str());
        if (!RunAgainInFolder(folder, SKIN_RUN_MARK, code))
            return NotDone("\n***\tERROR: '%s' is not a folder!\n", skin.shown);
        ++total_;
        if (code == SKIN_COUNTED) ++done_;
    }
};

// This process is one skin of many: the run without its banner, the
// outcome told through the exit code.
int RunOneSkin(const KitProgram& program) {
    ShowBanners(false);
    bool counted = false;
    program.run(counted);
    return counted ? SKIN_COUNTED : SKIN_NOT_COUNTED;
}

bool IsOneSkinOfMany() {
    const char* mark = std::getenv(SKIN_RUN_MARK);
    return mark != nullptr && std::strcmp(mark, "1") == 0;
}

}  // namespace

int RunKitProgram(int argc, char** argv, const KitProgram& program) {
    if (IsOneSkinOfMany()) return RunOneSkin(program);
    HoldWindowAtExit();
    const std::vector<std::string> arguments = HostArguments(argc, argv);
    if (arguments.empty()) {
        bool counted = false;
        return program.run(counted);
    }
    const Form form = ReadForm(arguments);
    if (form != Form::Folders) {
        std::fputs(program.usage, stdout);
        return form == Form::Help ? 0 : 2;
    }
    PrintBanner(program.title);
    Batch batch(program);
    for (const std::string& given : arguments) batch.Given(given);
    return batch.Summary();
}
