/* A tiny COM server of the Wine tests: registering it writes its CLSID's InprocServer32 key (the
 * library's own path), unregistering removes the CLSID's key, both through the registry API as a
 * real server does. Built with NO_ENTRY_POINT it exports neither, as a library that is no COM
 * server. */
#include <windows.h>

#define TINY_CLSID L"CLSID\\{6D1F1C2B-3A4E-4F5A-9B8C-7D6E5F4A3B2C}"

static HMODULE self;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        self = instance;
    return TRUE;
}

#ifndef NO_ENTRY_POINT
__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    HKEY key;
    if (length == 0 || length == MAX_PATH)
        return E_FAIL;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, TINY_CLSID L"\\InprocServer32", 0, NULL, 0, KEY_WRITE,
                        NULL, &key, NULL) != ERROR_SUCCESS)
        return E_FAIL;
    const LONG written = RegSetValueExW(key, NULL, 0, REG_SZ, (const BYTE*)path,
                                        (length + 1) * sizeof(wchar_t));
    RegCloseKey(key);
    return written == ERROR_SUCCESS ? S_OK : E_FAIL;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void)
{
    const LONG removed = RegDeleteTreeW(HKEY_CLASSES_ROOT, TINY_CLSID);
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}
#endif
