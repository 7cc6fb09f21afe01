#!/usr/bin/env python3
"""Runs the skin author's guide word for word and compares what it shows.

  tools/guide-test.py [--gui] BUILD_DIR [MINGW_BUILD_DIR]

(tools/guide-test.sh calls it after making sure the export programs are
installed.) Three checks, each a failure when the guide and the programs part:

1. README.md, section "The skin author's guide": every ```console block is
   run, in order, in one bash session, as a reader on Linux types it. A line
   "$ COMMAND" is a command; the lines after it, up to the next command or the
   block's end, are what it prints (standard output and error together). The
   session starts in a copy of the kit's folder whose build/programs is
   BUILD_DIR, with HOME a scratch folder holding the example game in
   ~/games/gravelmax; in what the commands print, that scratch HOME reads
   /home/me, as in the guide.
2. docs/USER-GUIDE.txt under Wine (only with MINGW_BUILD_DIR): every line
   "    C:\\FOLDER> COMMAND" is a command typed at that prompt; the lines after
   it indented by four blanks (or empty) are what it prints. The release ZIP
   is made with cpack from MINGW_BUILD_DIR and unpacked into C:\\ of the kit's
   Wine prefix (cmake/wine-run.sh), the example game lies in
   C:\\Games\\Gravelmax and the registry names it, as the game's installer
   leaves it; the commands run one after the other in one cmd.exe.
3. The export table: each command of EXPORTS below is shown in both
   documents (and the README's table shows no other), and does what the
   table says on the paintings of tools/make-export-inputs.py; texsplit
   takes every file the table recommends, and the file shows the painting
   right side up. With --gui, the same for the table's GIMP and Krita rows
   (GIMP_EXPORTS, KRITA_EXPORT below).

In an expected output a line "..." stands for any number of lines; empty lines
at the end of an output are not compared. Everything else is compared byte for
byte (under Wine after CR LF is turned into LF).
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
README = os.path.join(ROOT, "README.md")
USER_GUIDE = os.path.join(ROOT, "docs", "USER-GUIDE.txt")
GUIDE_SECTION = "## The skin author's guide"
READER_HOME = "/home/me"
ZIP_FOLDER = "gravelmax-skinkit-1.0.0-win64"
GAME_KEY = "HKLM\\Software\\Tarnwick\\Gravelmax"
MARK = "@@guide-step@@"
EXPORT_TABLE_HEADER = "| Program (Debian package) |"
# The programs the guide runs, as BUILD_DIR holds them.
PROGRAMS = ("texsplit/texsplit", "skininstall/skininstall", "skinremove/skinremove",
            "skinlist/skinlist", "skinnew/skinnew", "tools/fffpack")

# The export table: the command as both documents show it (in.png is the
# painting, t9.tex.big.tga the export), the paintings it is tried on, and what
# comes out: 24 or 32 (bits; texsplit takes it, right side up), "refused"
# (texsplit ends with UNSUPPORTED FORMAT), "empty" (the command fails and
# leaves an empty file).
EXPORTS = [
    ("convert in.png t9.tex.big.tga", {"palette": "refused", "grey": "refused"}),
    ("convert in.png -flip -type TrueColorAlpha -compress none t9.tex.big.tga",
     {"rgba": 32, "rgb": 32, "palette": 32, "grey": 32}),
    ("convert in.png -flip -alpha off -type TrueColor -compress none t9.tex.big.tga",
     {"rgba": 24, "rgb": 24, "palette": 24, "grey": 24}),
    ("gm convert in.png t9.tex.big.tga",
     {"rgba": 32, "rgb": 24, "palette": "refused", "grey": "refused"}),
    ("gm convert in.png -compress None -type TrueColorMatte t9.tex.big.tga",
     {"rgba": 32, "rgb": 32, "palette": 32, "grey": 32}),
    ("gm convert in.png -compress None -type TrueColor t9.tex.big.tga",
     {"rgba": 32, "rgb": 24, "palette": 24, "grey": 24}),
    ("gm convert in.png +matte -compress None -type TrueColor t9.tex.big.tga",
     {"rgba": 24, "rgb": 24, "palette": 24, "grey": 24}),
    ("python3 -c 'from PIL import Image; Image.open(\"in.png\").save(\"t9.tex.big.tga\")'",
     {"rgba": 32, "rgb": 24, "palette": "refused", "grey": "refused"}),
    ("python3 -c 'from PIL import Image; Image.open(\"in.png\").convert(\"RGBA\").save(\"t9.tex.big.tga\")'",
     {"rgba": 32, "rgb": 32, "palette": 32, "grey": 32}),
    ("python3 -c 'from PIL import Image; Image.open(\"in.png\").convert(\"RGB\").save(\"t9.tex.big.tga\")'",
     {"rgba": 24, "rgb": 24, "palette": 24, "grey": 24}),
    ("ffmpeg -v error -i in.png t9.tex.big.tga",
     {"flat": "refused", "palette": "refused", "grey": "refused"}),
    ("ffmpeg -v error -i in.png -rle 0 -pix_fmt bgra t9.tex.big.tga",
     {"rgba": 32, "rgb": 32, "palette": 32, "grey": 32, "flat": 32}),
    ("ffmpeg -v error -i in.png -rle 0 -pix_fmt bgr24 t9.tex.big.tga",
     {"rgba": 24, "rgb": 24, "palette": 24, "grey": 24, "flat": 24}),
    ("pngtopam in.png | pamtotga > t9.tex.big.tga",
     {"rgba": "refused", "rgb": "refused", "palette": "refused", "grey": "refused"}),
    ("pngtopam -alphapam in.png | pamtotga -norle -rgb > t9.tex.big.tga",
     {"rgba": 32, "rgb": 32, "palette": 32, "grey": "empty"}),
    ("pngtopam in.png | pamtotga -norle -rgb > t9.tex.big.tga",
     {"rgba": 24, "rgb": 24, "palette": 24, "grey": 24}),
]


class Failure(Exception):
    pass


# --- Reading the documents ------------------------------------------------------------

def readme_steps():
    """(command, expected lines) of the README guide's console blocks."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    start = text.find("\n" + GUIDE_SECTION)
    if start < 0:
        raise Failure(f"README.md has no section '{GUIDE_SECTION}'")
    end = text.find("\n## ", start + 1)
    section = text[start:end if end >= 0 else len(text)]
    steps, in_block = [], False
    for line in section.split("\n"):
        if not in_block:
            in_block = line == "```console"
            continue
        if line == "```":
            in_block = False
        elif line.startswith("$ "):
            steps.append((line[2:], []))
        elif not steps:
            raise Failure(f"README.md: a console block starts with output, not a command: {line!r}")
        else:
            steps[-1][1].append(line)
    return steps


PROMPT = re.compile(r"^    ([A-Z]:\\[^>]*)> (.+)$")


def user_guide_steps():
    """(folder, command, expected lines) of the user guide's prompt lines."""
    with open(USER_GUIDE, encoding="utf-8") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    steps, current = [], None
    for line in lines:
        prompt = PROMPT.match(line)
        if prompt:
            current = (prompt.group(1), prompt.group(2), [])
            steps.append(current)
        elif current is not None and (line == "" or line.startswith("    ")):
            current[2].append(line[4:])
        else:
            current = None
    return steps


# --- Comparing --------------------------------------------------------------------------

def trimmed(lines):
    lines = list(lines)
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def matches(expected, actual):
    """Whether the lines match, a line "..." standing for any number of lines."""
    expected, actual = trimmed(expected), trimmed(actual)
    if "..." not in expected:
        return expected == actual
    parts, part = [], []
    for line in expected:
        if line == "...":
            parts.append(part)
            part = []
        else:
            part.append(line)
    parts.append(part)
    head, tail, middle = parts[0], parts[-1], parts[1:-1]
    if actual[:len(head)] != head or len(actual) < len(head) + len(tail):
        return False
    if tail and actual[len(actual) - len(tail):] != tail:
        return False
    at, stop = len(head), len(actual) - len(tail)
    for part in middle:
        while at + len(part) <= stop and actual[at:at + len(part)] != part:
            at += 1
        if at + len(part) > stop:
            return False
        at += len(part)
    return True


def compare(where, steps, outputs):
    failures = []
    for number, ((command, expected), actual) in enumerate(zip(steps, outputs), 1):
        if not matches(expected, actual):
            failures.append(f"{where}, command {number}: {command}\n--- the guide shows:\n"
                            + "\n".join(trimmed(expected)) + "\n--- the program printed:\n"
                            + "\n".join(trimmed(actual)))
    if len(outputs) != len(steps):
        failures.append(f"{where}: {len(steps)} commands, but {len(outputs)} outputs")
    return failures


def split_outputs(text, count):
    """The outputs of the steps from the session's output, split at the marks."""
    chunks = text.split("\n" + MARK + "\n")
    return [chunk.split("\n") for chunk in chunks[1:count + 1]]


# --- The example game ---------------------------------------------------------------------

def crlf(path):
    with open(path, "rb") as f:
        return re.sub(rb"\r*\n", b"\r\n", f.read())


def make_game(game, fffpack):
    """The example game: its vehicle configuration, and the Big Truck's two
    skins blue and silver in the archives, as the game's own files lie: most
    in Game.cod, a newer copy of blue's t9.tex in Language.cod. The skin
    files are those of examples/skin."""
    os.makedirs(os.path.join(game, "Cfg"))
    with open(os.path.join(game, "Cfg", "Vehicle.cfg"), "wb") as f:
        f.write(crlf(os.path.join(ROOT, "examples", "game", "Cfg", "Vehicle.cfg")))
    skin = os.path.join(ROOT, "examples", "skin")
    entries = [("Text/English.txt", os.path.join(ROOT, "examples", "game", "Text", "English.txt"))]
    for folder in ("blue", "silver"):
        for name in ("t9.tex", "t10.tex", "t11.tex", "t9.tex.big.tga", "t10.tex.big.tga", "t11.tex.big.tga"):
            entries.append((f"Car/Big_Truck/Single/txt/{folder}/{name}", os.path.join(skin, name)))
        for name in ("t9.tex", "t10.tex", "t11.tex"):
            entries.append((f"Car/Big_Truck/Multi/txt/{folder}/{name}", os.path.join(skin, name)))
    args = [fffpack, "pack", os.path.join(game, "Game.cod")]
    for name, path in entries:
        args += ["--as", name, path]
    subprocess.run(args, check=True)
    subprocess.run([fffpack, "pack", os.path.join(game, "Language.cod"),
                    "--as", "Car/Big_Truck/Single/txt/blue/t9.tex", os.path.join(skin, "t9.tex")], check=True)


# --- 1. The README, natively ------------------------------------------------------------

def run_readme(build, scratch):
    steps = readme_steps()
    if len(steps) < 5:
        raise Failure(f"README.md's guide shows only {len(steps)} commands")
    missing = [p for p in PROGRAMS if not os.access(os.path.join(build, p), os.X_OK)]
    failures = [f"{os.path.join(build, p)} is not built: the guide runs it" for p in missing]

    home = os.path.join(scratch, "home", "me")
    kit = os.path.join(home, "gravelmax-skinkit")
    os.makedirs(os.path.join(kit, "build"))
    os.symlink(os.path.abspath(build), os.path.join(kit, "build", "programs"))
    make_game(os.path.join(home, "games", "gravelmax"), os.path.join(build, "tools", "fffpack"))

    script = ["cd ~/gravelmax-skinkit"]
    for command, _ in steps:
        script += [f"printf '\\n%s\\n' '{MARK}'", command]
    env = {"HOME": home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "dumb"}
    run = subprocess.run(["bash", "-c", "\n".join(script) + "\n"], env=env, cwd=home,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=300)
    text = run.stdout.decode("utf-8", "replace").replace(home, READER_HOME)
    return failures + compare("README.md", steps, split_outputs(text, len(steps)))


# --- 2. The user guide, under Wine ------------------------------------------------------

def wine(*args, **kwargs):
    return subprocess.run([os.path.join(ROOT, "cmake", "wine-run.sh"), *args], **kwargs)


def run_user_guide(build, mingw, scratch):
    steps = user_guide_steps()
    if len(steps) < 5:
        raise Failure(f"USER-GUIDE.txt shows only {len(steps)} commands")
    if wine("--init").returncode != 0:
        raise Failure("cmake/wine-run.sh --init could not make the Wine prefix")
    prefix = os.environ.get("SKINKIT_WINEPREFIX", os.path.join(ROOT, "build", "wineprefix"))
    drive_c = os.path.join(prefix, "drive_c")
    made = [os.path.join(drive_c, ZIP_FOLDER), os.path.join(drive_c, "Games"),
            os.path.join(drive_c, "skins"), os.path.join(drive_c, "guide-test.bat")]
    for path in made:
        if os.path.lexists(path):
            raise Failure(f"{path} exists in the Wine prefix: remove it (a guide test that broke off?)")

    package = os.path.join(scratch, "package")
    run = subprocess.run(["cpack", "--config", os.path.join(mingw, "CPackConfig.cmake"), "-B", package],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        raise Failure("cpack failed:\n" + run.stdout.decode("utf-8", "replace"))
    try:
        shutil.unpack_archive(os.path.join(package, ZIP_FOLDER + ".zip"), drive_c)
        for name in os.listdir(os.path.join(drive_c, ZIP_FOLDER)):
            os.chmod(os.path.join(drive_c, ZIP_FOLDER, name), 0o755)
        make_game(os.path.join(drive_c, "Games", "Gravelmax"), os.path.join(build, "tools", "fffpack"))
        if wine("reg", "add", GAME_KEY, "/v", "Installpath", "/t", "REG_SZ", "/d", "C:\\Games\\Gravelmax",
                "/reg:32", "/f", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            raise Failure("reg add could not write the game's key into the Wine prefix")
        batch = ["@echo off"]
        for folder, command, _ in steps:
            batch += [f"echo.", f"echo {MARK}", f"cd /d {folder}", command]
        with open(made[3], "wb") as f:
            f.write(("\r\n".join(batch) + "\r\n").encode("utf-8"))
        run = wine("cmd", "/c", "C:\\guide-test.bat", cwd=drive_c, stdin=subprocess.DEVNULL,
                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    finally:
        wine("reg", "delete", GAME_KEY, "/reg:32", "/f", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for path in made:
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)
    text = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    return compare("USER-GUIDE.txt", [(c, e) for _, c, e in steps], split_outputs(text, len(steps)))


# --- 3. The export table ------------------------------------------------------------------

def load_inputs_module():
    import importlib.util
    found = importlib.util.spec_from_file_location("inputs", os.path.join(ROOT, "tools", "make-export-inputs.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def flat_words(text):
    return " ".join(text.replace("\\|", "|").split())


def windows_form(command):
    """The command as the user guide shows it for the Windows command prompt,
    which knows no single quotes: python -c "...", the Python texts in single
    quotes."""
    if command.startswith("python3 -c '") and command.endswith("'"):
        return 'python -c "' + command[len("python3 -c '"):-1].replace('"', "'") + '"'
    return command


def check_export_documents():
    failures = []
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    with open(USER_GUIDE, encoding="utf-8") as f:
        user_guide = f.read()
    for command, _ in EXPORTS:
        for name, text, shown in (("README.md", readme, command),
                                  ("USER-GUIDE.txt", user_guide, windows_form(command))):
            if flat_words(shown) not in flat_words(text):
                failures.append(f"{name} does not show the export command: {shown}")
    listed = {flat_words(command) for command, _ in EXPORTS}
    table = readme.split(EXPORT_TABLE_HEADER, 1)
    if len(table) != 2:
        failures.append(f"README.md has no export table (a row starting {EXPORT_TABLE_HEADER!r})")
        table.append("")
    for line in table[1].split("\n")[1:]:
        if not line.startswith("|"):
            break
        for shown in re.findall(r"`([^`]* [^`]*t9\.tex\.big\.tga[^`]*)`", line):
            if flat_words(shown) not in listed:
                failures.append(f"README.md's export table shows a command the guide test does not run: {shown}")
    return failures


def upright(inputs, path, painting):
    """Whether the TGA shows the painting right side up (within the palette's
    rounding; grey paintings compared with their grey)."""
    width, height, rows = inputs.read_tga(path)
    _, _, source = inputs.read_tga(os.path.join(ROOT, "examples", "skin", "t9.tex.big.tga"))
    if painting == "flat":
        _, _, source = inputs.read_tga(os.path.join(ROOT, "examples", "skin", "t10.tex.big.tga"))
    for y in range(height):
        for x in range(width):
            r, g, b, _ = source[y][x]
            grey = (r * 299 + g * 587 + b * 114) // 1000
            got = rows[y][x][:3]
            if painting == "grey":
                want = (grey, grey, grey)
            elif painting == "palette":
                want = (r & 0xC0, g & 0xC0, b & 0xC0)
            else:
                want = (r, g, b)
            if any(abs(a - w) > 1 for a, w in zip(got, want)):
                return False
    return True


def check_export(texsplit, inputs, work, name, what, run, outcome, painting):
    """The failures of one export: the file NAME in WORK, written by RUN (a
    finished process), against OUTCOME."""
    export = os.path.join(work, name)
    if outcome == "empty":
        if run.returncode == 0 or not os.path.exists(export) or os.path.getsize(export) != 0:
            return [f"{what}: expected a failure and an empty file (exit {run.returncode})"]
        return []
    if run.returncode != 0 or not os.path.exists(export):
        return [f"{what} failed (exit {run.returncode}):\n{run.stdout.decode('utf-8', 'replace')}"]
    split_dir = os.path.join(work, "split-" + name)
    os.makedirs(split_dir)
    for texture in ("t9", "t10", "t11"):
        shutil.copy(export, os.path.join(split_dir, f"{texture}.tex.big.tga"))
    split = subprocess.run([texsplit], cwd=split_dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    said = split.stdout.decode("utf-8", "replace")
    with open(export, "rb") as f:
        header = f.read(18)
    depth = header[16] if len(header) == 18 else None
    if outcome == "refused":
        if split.returncode == 0 or "UNSUPPORTED FORMAT in 't9.tex.big.tga'" not in said:
            return [f"{what}: texsplit was to refuse it (exit {split.returncode}):\n{said}"]
    elif split.returncode != 0 or depth != outcome:
        return [f"{what}: expected {outcome} bits that texsplit takes, got {depth} bits, "
                f"texsplit exit {split.returncode}:\n{said}"]
    elif not upright(inputs, export, painting):
        return [f"{what}: the export does not show the painting right side up"]
    return []


def run_exports(build, scratch):
    inputs = load_inputs_module()
    paintings = os.path.join(scratch, "paintings")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make-export-inputs.py"), paintings], check=True)
    texsplit = os.path.abspath(os.path.join(build, "texsplit", "texsplit"))
    failures = []
    env = {"PATH": "/usr/bin:/bin", "HOME": scratch, "LANG": "C.UTF-8"}
    for number, (command, outcomes) in enumerate(EXPORTS, 1):
        for painting, outcome in outcomes.items():
            work = os.path.join(scratch, "export", f"{number}-{painting}")
            os.makedirs(work)
            shutil.copy(os.path.join(paintings, painting + ".png"), os.path.join(work, "in.png"))
            run = subprocess.run(["bash", "-c", "set -o pipefail; " + command], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            what = f"export {number} ({command}) of {painting}.png"
            failures += check_export(texsplit, inputs, work, "t9.tex.big.tga", what, run, outcome, painting)
    return failures


# The window programs of the table, tried with --gui only (they need gimp,
# krita and xvfb-run, some 600 MB, so the test command leaves them out). GIMP
# through its Script-Fu batch mode, each painting in a fresh profile: first
# with the export dialog's own values (as a first export offers them), then
# with RLE off, then with RLE off after Image > Mode > RGB. Krita through its
# command-line export. Outcomes as in EXPORTS.
GIMP_SCRIPT = """
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE "in.png" "in.png")))
       (layer (car (gimp-image-get-active-layer image))))
  (file-tga-save RUN-WITH-LAST-VALS image layer "default.tga" "default.tga" 0 0)
  (file-tga-save RUN-NONINTERACTIVE image layer "norle.tga" "norle.tga" 0 0)
  (if (not (= (car (gimp-image-base-type image)) RGB)) (gimp-image-convert-rgb image))
  (file-tga-save RUN-NONINTERACTIVE image layer "rgb-norle.tga" "rgb-norle.tga" 0 0))
(gimp-quit 0)
"""
GIMP_EXPORTS = {
    "default.tga": {"rgba": "refused", "rgb": "refused", "palette": "refused", "grey": "refused"},
    "norle.tga": {"rgba": 32, "rgb": 24, "palette": "refused", "grey": "refused"},
    "rgb-norle.tga": {"rgba": 32, "rgb": 24, "palette": 24, "grey": 24},
}
KRITA_EXPORT = {"rgba": 32, "rgb": 32, "palette": 32, "grey": 32}


def run_gui_exports(build, scratch):
    missing = [tool for tool in ("gimp", "krita", "xvfb-run") if not shutil.which(tool, path="/usr/bin:/bin")]
    if missing:
        return [f"--gui needs {' '.join(missing)} (Debian packages gimp krita xvfb xauth)"]
    inputs = load_inputs_module()
    paintings = os.path.join(scratch, "paintings")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make-export-inputs.py"), paintings], check=True)
    texsplit = os.path.abspath(os.path.join(build, "texsplit", "texsplit"))
    failures = []
    for painting in ("rgba", "rgb", "palette", "grey"):
        for program in ("gimp", "krita"):
            work = os.path.join(scratch, program, painting)
            os.makedirs(os.path.join(work, "home"))
            shutil.copy(os.path.join(paintings, painting + ".png"), os.path.join(work, "in.png"))
            env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(work, "home"), "LANG": "C.UTF-8"}
            if program == "gimp":
                run = subprocess.run(["xvfb-run", "-a", "gimp", "-i", "-d", "-f", "-b", "-"], cwd=work, env=env,
                                     input=GIMP_SCRIPT.encode(), stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=300)
                for name, outcomes in GIMP_EXPORTS.items():
                    what = f"GIMP's export {name} of {painting}.png"
                    failures += check_export(texsplit, inputs, work, name, what, run, outcomes[painting], painting)
            else:
                run = subprocess.run(["xvfb-run", "-a", "krita", "--export", "--export-filename", "krita.tga",
                                      "in.png"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
                what = f"Krita's export of {painting}.png"
                failures += check_export(texsplit, inputs, work, "krita.tga", what, run, KRITA_EXPORT[painting],
                                         painting)
    return failures


def main():
    args = sys.argv[1:]
    gui = args[:1] == ["--gui"]
    if gui:
        args = args[1:]
    if len(args) not in (1, 2):
        print("usage: guide-test.py [--gui] BUILD_DIR [MINGW_BUILD_DIR]", file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    mingw = os.path.abspath(args[1]) if len(args) == 2 else None
    failures = []
    with tempfile.TemporaryDirectory(prefix="guide-test-") as scratch:
        try:
            print("=== guide test: the export table")
            failures += check_export_documents()
            failures += run_exports(build, os.path.join(scratch, "exports"))
            if gui:
                print("=== guide test: the export table's GIMP and Krita rows")
                failures += run_gui_exports(build, os.path.join(scratch, "gui"))
            print("=== guide test: README.md's guide, natively")
            failures += run_readme(build, os.path.join(scratch, "readme"))
            if mingw:
                print("=== guide test: USER-GUIDE.txt's commands under Wine, from the release ZIP")
                failures += run_user_guide(build, mingw, os.path.join(scratch, "wine"))
        except Failure as failure:
            failures.append(str(failure))
    for failure in failures:
        print(f"\nguide-test: FAILED: {failure}", file=sys.stderr)
    if failures:
        print(f"\nguide-test: {len(failures)} failures", file=sys.stderr)
        return 1
    print("=== guide test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
