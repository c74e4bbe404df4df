// Starts a program from a command line as Windows starts one, as Explorer or a package manager
// does, and waits until it and every process it started in turn have ended: CreateProcessW
// splits the line as Windows splits it, and a job object holds whatever the program starts (an
// NSIS uninstaller hands its work to a copy of itself in %TEMP% and returns at once). The
// program gets no DISPLAY, which Wine hands on from Linux and no Windows has. Exits with the
// program's own status, or with 125 and a line on standard error when it cannot start it.
//
//   windows_launcher [--console] COMMAND_LINE
//
// With --console the program is started on a console of the launcher's own, made afresh, and
// once everything has ended the console's text is printed as UTF-8, a line for each of its rows
// up to the cursor's, the spaces that fill a row dropped.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kCannotStart = 125;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "windows_launcher: %s failed with error %lu\n", what, GetLastError());
    std::exit(kCannotStart);
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::string bytes(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), static_cast<int>(bytes.size()),
                        nullptr, nullptr);
    return bytes;
}

// Replaces whatever console the launcher was given (Wine's own, which stands for the Linux
// terminal) with a new one, which a program started without a console flag is attached to.
void MakeAConsoleOfItsOwn() {
    FreeConsole();
    if (!AllocConsole()) Fail("AllocConsole");
}

// The console's rows from the top to the cursor's, each without the spaces that fill it out.
std::string ConsoleText() {
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) Fail("opening CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) Fail("GetConsoleScreenBufferInfo");
    std::string text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()),
                                         COORD{0, y}, &read)) {
            Fail("ReadConsoleOutputCharacterW");
        }
        const std::wstring_view line(row.data(), read);
        text += Utf8(line.substr(0, line.find_last_not_of(L' ') + 1)) + '\n';
    }
    CloseHandle(screen);
    return text;
}

// Runs the command line in a job and waits until the job's last process has ended; returns the
// started program's status.
DWORD RunToTheEnd(std::wstring commandLine) {
    // Wine starts the process that draws the desktop (explorer.exe) for the first program of a
    // session that asks for the desktop, and it runs as long as the session: started from the
    // program, it would keep the job open for ever. So the launcher asks first, outside the job.
    if (GetDesktopWindow() == nullptr) Fail("GetDesktopWindow");
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    const HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (job == nullptr || port == nullptr) Fail("making the job");
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    if (!SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                 sizeof association)) {
        Fail("SetInformationJobObject");
    }
    if (!SetEnvironmentVariableW(L"DISPLAY", nullptr) && GetLastError() != ERROR_ENVVAR_NOT_FOUND)
        Fail("clearing DISPLAY");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so that nothing it starts can escape the job.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started)) {
        Fail("CreateProcessW");
    }
    if (!AssignProcessToJobObject(job, started.hProcess)) Fail("AssignProcessToJobObject");
    if (ResumeThread(started.hThread) == static_cast<DWORD>(-1)) Fail("ResumeThread");
    CloseHandle(started.hThread);
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    while (message != JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
        if (!GetQueuedCompletionStatus(port, &message, &key, &detail, INFINITE))
            Fail("GetQueuedCompletionStatus");
        if (message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS) {
            std::fprintf(stderr, "windows_launcher: process %llu of the job ended abnormally\n",
                         static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(detail)));
        }
    }
    DWORD status = 0;
    if (!GetExitCodeProcess(started.hProcess, &status)) Fail("GetExitCodeProcess");
    CloseHandle(started.hProcess);
    CloseHandle(port);
    CloseHandle(job);
    return status;
}

}  // namespace

int main() {
    // The command line in UTF-16 as Windows has it; main's arguments are in the ANSI code page.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool console = argv != nullptr && argc == 3 && std::wstring_view(argv[1]) == L"--console";
    if (argv == nullptr || argc != (console ? 3 : 2)) {
        std::fprintf(stderr, "usage: windows_launcher [--console] COMMAND_LINE\n");
        return kCannotStart;
    }
    // Standard output as the launcher was given it, before a console of its own replaces it.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (console) MakeAConsoleOfItsOwn();
    const DWORD status = RunToTheEnd(argv[console ? 2 : 1]);
    if (console) {
        const std::string text = ConsoleText();
        DWORD written = 0;
        if (!WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            Fail("writing the console's text");
    }
    return static_cast<int>(status);
}
