// d3d8.dll, loaded at run time (the 64-bit MinGW has no import library for it), and the
// creation of the Direct3D object from it.
#pragma once

#include <windows.h>
#include <d3d8.h>

class D3d8Library {
public:
    D3d8Library() = default;
    ~D3d8Library();
    D3d8Library(const D3d8Library&) = delete;
    D3d8Library& operator=(const D3d8Library&) = delete;

    // The Direct3D object, or null when the library or its entry point is missing or the
    // creation fails. Release it before this library object goes.
    IDirect3D8* createDirect3D(UINT sdkVersion);

private:
    HMODULE module_ = nullptr;
};
