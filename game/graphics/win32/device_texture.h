// A texture of the game: an image file read through the DDS reader into a managed-pool
// A8R8G8B8 device texture (so it survives a device reset), the image in the top-left corner
// and transparent black around it. A file that is missing or cannot be read gives a texture
// without a device texture, which draws nothing.
#pragma once

#include <windows.h>
#include <d3d8.h>

#include <memory>

#include "opaque_regions.h"
#include "services.h"
#include "texture_layout.h"

class DeviceTexture final : public Texture {
public:
    DeviceTexture(IDirect3DTexture8* texture, TextureSize size, OpaqueRegions regions = {});
    ~DeviceTexture() override;
    DeviceTexture(const DeviceTexture&) = delete;
    DeviceTexture& operator=(const DeviceTexture&) = delete;

    IDirect3DTexture8* deviceTexture() const { return deviceTexture_; }
    // The top level's real size, by which texture coordinates are divided.
    float width() const { return static_cast<float>(size_.width); }
    float height() const { return static_cast<float>(size_.height); }
    // Which texels show anything; it remembers the rectangles it was asked about.
    OpaqueRegions& opaqueRegions() const { return regions_; }

private:
    IDirect3DTexture8* deviceTexture_;
    TextureSize size_;
    mutable OpaqueRegions regions_;
};

// What the device demands of texture sizes, from its capabilities.
TextureRules textureRules(IDirect3DDevice8* device);

// A managed A8R8G8B8 texture of `size` filled with `texels` (row by row), or with transparent
// black when `texels` is null; null on failure.
IDirect3DTexture8* createFilledTexture(IDirect3DDevice8* device, TextureSize size,
                                       const std::uint32_t* texels);

// Loads the DDS file at `path` (system code page, as given). Never null; the texture inside
// is null when loading failed.
std::unique_ptr<DeviceTexture> loadDeviceTexture(IDirect3DDevice8* device, const char* path);
