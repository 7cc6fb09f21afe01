// Entry names judged before extraction; the rules are stated in EntryNames.h.
#include "EntryNames.h"

#include "Platform.h"
#include "WindowsNames.h"

// Checks that apply to the whole name come first. The loop then takes each "/"-separated component
// in turn, so "a//b" and "a/" are refused for their empty component. The function returns null
// only once the last component has passed.
const char* EntryNameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name[0] == '/') return "the name is absolute";
    if (name.find(':') != std::string::npos) return "the name holds \":\" (a drive)";
    if (name.find('\\') != std::string::npos) return "the name holds \"\\\"";
    std::size_t start = 0;
    for (;;) {
        std::size_t end = name.find('/', start);
        // With end at npos, substr takes the rest of the name as the last component.
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty()) return "the name holds an empty component";
        if (part == "." || part == "..") return "the name holds a \".\" or \"..\" component";
        switch (FindWindowsNameFault(part)) {
        case WindowsNameFault::TrailingDotOrBlank:
            return "a component ends in \".\" or a blank, which Windows drops";
        case WindowsNameFault::ForbiddenCharacter:
            return "the name holds a character that Windows forbids in file names";
        case WindowsNameFault::DeviceName:
            return "the name holds a Windows device name";
        case WindowsNameFault::None:
            break;
        }
        if (end == std::string::npos) return nullptr;
        start = end + 1;
    }
}

// Bytes below 0x80 are copied as they are. Any other lead byte is a single mark standing for the
// whole sequence, whose length is read from the lead byte: 0xF0 and up skips 4, 0xE0 and up skips
// 3, else 2. For example, "²" (C2 B2) becomes the byte 0xB2, and "é" (C3 A9) becomes "_".
std::string WindowsView(const std::string& text) {
    std::string view;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            view += static_cast<char>(c);
            ++i;
            continue;
        }
        // At the end of the text next is 0, so a lone lead byte there gives "_".
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const bool superscript = c == 0xC2 && (next == 0xB9 || next == 0xB2 || next == 0xB3);
        view += superscript ? static_cast<char>(next) : '_';
        i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    }
    return view;
}

// Else the host would write another name than the game reads.
const char* EntryPathTextProblem(const std::string& name, std::string& text) {
    // The name must survive the round trip through the host's text. If the text is the name's own
    // bytes, the caller's earlier EntryNameProblem verdict stands; otherwise the converted text is
    // judged again.
    text = PathTextOfGameName(name.c_str());
    std::string back;
    if (!GameNameOfPathText(text, back) || back != name)
        return "the name holds bytes that the ANSI code page does not define";
    return text == name ? nullptr : EntryNameProblem(WindowsView(text));
}
