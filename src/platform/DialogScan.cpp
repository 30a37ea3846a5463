#include "platform/DialogScan.h"

#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

std::wstring classOf(HWND window)
{
    // Class names are at most 256 characters long.
    wchar_t name[257] = {};
    const int length = GetClassNameW(window, name, 257);
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

std::wstring titleOf(HWND window)
{
    // Of a window of another process the system gives its caption without asking that process,
    // so a hung one cannot hang this look. A title is a line: this is room enough.
    wchar_t title[1024] = {};
    const int length = GetWindowTextW(window, title, 1024);
    return std::wstring(title, static_cast<std::size_t>(std::max(length, 0)));
}

// A control's text must be asked of the process that owns it; one that does not answer within
// a moment says nothing.
std::wstring controlTextOf(HWND control)
{
    constexpr UINT kPatience = 200; // ms
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kPatience,
                             &length) ||
        length == 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(),
                             reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, kPatience,
                             &copied))
        return {};
    text.resize(std::min(static_cast<std::size_t>(copied), text.size() - 1));
    return text;
}

// A caption as it reads: "&Retry" is "Retry", "&&" one ampersand.
std::wstring withoutAccelerators(const std::wstring& caption)
{
    std::wstring text;
    text.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == L'&')
            continue;
        text += caption[i];
    }
    return text;
}

BOOL CALLBACK readChild(HWND child, LPARAM context)
{
    auto* dialog = reinterpret_cast<SeenDialog*>(context);
    const std::wstring kind = classOf(child);
    if (lstrcmpiW(kind.c_str(), L"Static") == 0)
        dialog->texts.push_back(WideText::utf8(controlTextOf(child)));
    else if (lstrcmpiW(kind.c_str(), L"Button") == 0)
        dialog->buttons.push_back(WideText::utf8(withoutAccelerators(controlTextOf(child))));
    return TRUE;
}

struct WindowSearch
{
    const std::vector<unsigned long>* processIds;
    std::vector<SeenDialog> found;
};

BOOL CALLBACK readTopLevel(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    const std::vector<unsigned long>& ids = *search->processIds;
    if (std::find(ids.begin(), ids.end(), owner) == ids.end() || !IsWindowVisible(window))
        return TRUE;
    SeenDialog dialog;
    dialog.handle = reinterpret_cast<std::uintptr_t>(window);
    dialog.windowClass = WideText::utf8(classOf(window));
    dialog.title = WideText::utf8(titleOf(window));
    EnumChildWindows(window, readChild, reinterpret_cast<LPARAM>(&dialog));
    search->found.push_back(std::move(dialog));
    return TRUE;
}

} // namespace

namespace DialogScan {

std::vector<unsigned long> jobProcessIds(void* job)
{
    // The list's head, then one ULONG_PTR a process; room for more until all fit.
    constexpr std::size_t kHead = offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList);
    std::size_t room = 16;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<ULONG_PTR> buffer((kHead + room * sizeof(ULONG_PTR)) / sizeof(ULONG_PTR) + 1);
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
        const BOOL read = QueryInformationJobObject(
            static_cast<HANDLE>(job), JobObjectBasicProcessIdList, list, size, nullptr);
        if (!read && GetLastError() != ERROR_MORE_DATA)
            return {};
        if (read && list->NumberOfProcessIdsInList >= list->NumberOfAssignedProcesses) {
            std::vector<unsigned long> ids;
            ids.reserve(list->NumberOfProcessIdsInList);
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                ids.push_back(static_cast<unsigned long>(list->ProcessIdList[i]));
            return ids;
        }
        // Processes may join while the list is read: a little more room than asked for.
        room = std::max<std::size_t>(room * 2, list->NumberOfAssignedProcesses + 16);
    }
    return {};
}

std::vector<SeenDialog> visibleWindows(const std::vector<unsigned long>& processIds)
{
    WindowSearch search{&processIds, {}};
    if (!processIds.empty())
        EnumWindows(readTopLevel, reinterpret_cast<LPARAM>(&search));
    return std::move(search.found);
}

unsigned int quietErrorMode()
{
    return SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
}

} // namespace DialogScan
