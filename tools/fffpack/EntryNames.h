// The names fffpack extracts to: an archive entry's name (the game's bytes,
// "/" between folders) judged before it becomes a path below the target
// folder, which it must never leave, and as the host's text of that path.
//  - EntryNameProblem: why the name cannot be written as it stands, or null.
//    Refused: an empty name, a leading "/", ":" (a drive), "\", an empty,
//    "." or ".." component, and a component Windows names differently
//    (WindowsNames.h: ending in "." or a blank, a forbidden character, a
//    device name).
//  - EntryPathTextProblem: for a name EntryNameProblem accepts, the name as
//    the host's text of a path (PathTextOfGameName) into text, and why it
//    cannot be written as that, or null. The name must come back from the
//    text unchanged (bytes the code page does not define would not), and a
//    text that differs from the name's bytes is judged by the rule again as
//    the host sees it (WindowsView), so a character that only the
//    conversion makes a device name's digit, say, is refused too.
//  - WindowsView: UTF-8 text as that rule judges it: its ASCII characters as
//    they are, the superscript digits one, two and three as the rule's bytes
//    0xB9, 0xB2, 0xB3, and "_" for every other character.
#pragma once

#include <string>

const char* EntryNameProblem(const std::string& name);
const char* EntryPathTextProblem(const std::string& name, std::string& text);
std::string WindowsView(const std::string& text);
