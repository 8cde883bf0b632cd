/*
 * Resolves Direct3DCreate8 at run time: the DLL is loaded on the first call and its handle kept
 * for later ones, and a failed load is tried again next time.
 */
#include "d3d8_library.h"

D3d8Library::~D3d8Library() {
    if (module_) FreeLibrary(module_);
}

IDirect3D8* D3d8Library::createDirect3D(UINT sdkVersion) {
    if (!module_) module_ = LoadLibraryA("d3d8.dll");
    if (!module_) return nullptr;
    using CreateFunction = IDirect3D8*(WINAPI*)(UINT);
    const FARPROC entry = GetProcAddress(module_, "Direct3DCreate8");
    if (!entry) return nullptr;
    // GetProcAddress hands every entry point out under one generic type.
    const auto create = reinterpret_cast<CreateFunction>(reinterpret_cast<void*>(entry));
    return create(sdkVersion);
}
