// Conversions of the Windows platform layer; WideText.h states the rules.
#include "WideText.h"

#include "WinApi.h"

namespace {

// Both calls pass -1 as the length, so the first call, with no buffer, returns the needed size
// including the terminating zero. MB_ERR_INVALID_CHARS makes undefined bytes fail instead of being
// replaced.
bool WideOf(UINT codePage, const char* text, std::wstring& out) {
    out.clear();
    if (text == nullptr) return false;
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    // n counts the terminator, so an empty text gives n of 1 and an empty result; 0 means the
    // bytes did not convert.
    if (n <= 0) return false;
    out.assign(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, out.data(), n) != n) return false;
    out.pop_back();  // the terminating zero
    return true;
}

}  // namespace

bool WideOfUtf8(const char* text, std::wstring& out) { return WideOf(CP_UTF8, text, out); }

bool WideOfAnsi(const char* text, std::wstring& out) { return WideOf(CP_ACP, text, out); }

std::string Utf8OfWide(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // An empty text gives n of 1 and a failed call gives 0; both return an empty string without a
    // second call.
    if (n <= 1) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}

bool AnsiOfWide(const wchar_t* text, std::string& out, bool lossy) {
    out.clear();
    BOOL lacked = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, "?", &lacked);
    if (n <= 0) return false;
    out.assign(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out.data(), n, "?", &lacked) != n) return false;
    out.pop_back();
    // When lacked and not lossy, false is returned, but out still holds the text with "?" in place
    // of each missing character.
    return lossy || !lacked;
}
