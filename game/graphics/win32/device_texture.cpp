/*
 * Turns an image file into a device texture: the device's size rules are queried, the file is read
 * into texels under those rules, and the texels are copied into a one-level managed texture. The
 * resulting object owns that texture and releases it in its destructor. A failure at any step
 * gives an object around a null texture, so callers test deviceTexture(), not the returned
 * pointer.
 */
#include "device_texture.h"

#include <cstring>
#include <optional>
#include <utility>

#include "texture_file.h"

DeviceTexture::DeviceTexture(IDirect3DTexture8* texture, TextureSize size, OpaqueRegions regions)
    : deviceTexture_(texture), size_(size), regions_(std::move(regions)) {}

DeviceTexture::~DeviceTexture() {
    if (deviceTexture_) {
        deviceTexture_->Release();
        deviceTexture_ = nullptr;
    }
}

TextureRules textureRules(IDirect3DDevice8* device) {
    D3DCAPS8 caps{};
    // If the capabilities cannot be read, cautious limits are assumed: power of two, square, at
    // most 256 by 256.
    if (FAILED(device->GetDeviceCaps(&caps))) return {true, true, 256, 256};
    return {(caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0,
            (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0, caps.MaxTextureWidth,
            caps.MaxTextureHeight};
}

IDirect3DTexture8* createFilledTexture(IDirect3DDevice8* device, TextureSize size,
                                       const std::uint32_t* texels) {
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(device->CreateTexture(size.width, size.height, 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture))) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    auto* row = static_cast<std::uint8_t*>(locked.pBits);
    // Pitch is in bytes and may exceed width * 4, so rows go one by one: at width 3, row 2 starts
    // at source texel 6 and target byte 2 * Pitch.
    for (std::uint32_t y = 0; y < size.height; ++y, row += locked.Pitch) {
        if (texels) {
            std::memcpy(row, texels + std::size_t{y} * size.width, std::size_t{size.width} * 4);
        } else {
            std::memset(row, 0, std::size_t{size.width} * 4);
        }
    }
    texture->UnlockRect(0);
    return texture;
}

std::unique_ptr<DeviceTexture> loadDeviceTexture(IDirect3DDevice8* device, const char* path) {
    const auto failed = [] { return std::make_unique<DeviceTexture>(nullptr, TextureSize{}); };
    if (!device) return failed();
    std::optional<TextureImage> image = readTextureFile(path, textureRules(device));
    if (!image) return failed();
    IDirect3DTexture8* texture = createFilledTexture(device, image->size, image->texels.data());
    if (!texture) return failed();
    return std::make_unique<DeviceTexture>(texture, image->size, std::move(image->regions));
}
