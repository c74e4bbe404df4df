// Reads and closes the message box a Windows program shows, as a person would read it and press
// its button: waits for a dialog box with the given title, prints its text as UTF-8 and presses
// OK. Exits with 1 when no such box appeared in time.
//
//   windows_message_box_reader TITLE SECONDS

#include <windows.h>

#include <shellapi.h>

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The dialog class of MessageBox's boxes, and the id of the static control with their text.
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kTextControl = 0xFFFF;

QString WindowText(HWND window) {
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return QString::fromWCharArray(text);
}

}  // namespace

int main() {
    // The title in UTF-16, as Windows has the command line: main's arguments are in the ANSI
    // code page, which has no Cyrillic.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) {
        std::fprintf(stderr, "usage: windows_message_box_reader TITLE SECONDS\n");
        return 2;
    }
    const QString title = QString::fromWCharArray(argv[1]);
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(_wtoi(argv[2])) * 1000;
    HWND box = nullptr;
    while (box == nullptr && GetTickCount() < deadline) {
        box = FindWindowW(kDialogClass, reinterpret_cast<const wchar_t*>(title.utf16()));
        if (box == nullptr) Sleep(50);
    }
    if (box == nullptr) {
        std::fprintf(stderr, "no message box titled %s appeared\n", qUtf8Printable(title));
        return 1;
    }
    const HWND text = GetDlgItem(box, kTextControl);
    std::fputs(qUtf8Printable(text != nullptr ? WindowText(text) : QString()), stdout);
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}
