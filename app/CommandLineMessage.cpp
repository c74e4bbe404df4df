#include "app/CommandLineMessage.h"

#include <QtGlobal>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>

#include "packaging/Identity.h"
#endif

namespace kvirl {

namespace {

#if defined(Q_OS_WIN)
// Qt 6.4's parser shows its messages by the same rule, less the variable, which later Qt
// versions added; the program's own messages keep to the whole rule.
bool UsesMessageBox() {
    if (qEnvironmentVariableIsSet("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES")) return false;
    if (GetConsoleWindow() != nullptr) return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) == 0;
}
#endif

}  // namespace

void ShowCommandLineMessage(const QString& text, CommandLineMessage kind) {
#if defined(Q_OS_WIN)
    if (UsesMessageBox()) {
        const QString title = QString::fromUtf8(identity::kDisplayName);
        const UINT icon = kind == CommandLineMessage::Answer ? MB_ICONINFORMATION : MB_ICONERROR;
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
                    reinterpret_cast<const wchar_t*>(title.utf16()),
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
        return;
    }
#endif
    std::FILE* stream = kind == CommandLineMessage::Answer ? stdout : stderr;
    // UTF-8, as Qt 6 writes on Linux: Windows' ANSI code page would turn Qt's Russian into
    // question marks.
    std::fputs(qUtf8Printable(text), stream);
    std::fflush(stream);
}

}  // namespace kvirl
