/*
 * Asks the default output endpoint for its mix format and returns that format's sample rate. Each
 * step runs only if the one before succeeded; a failure leaves the answer empty.
 */
#include "system_mix_rate.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

namespace {

constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;

template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

std::optional<std::uint32_t> systemMixRate() {
    // Systems before the audio endpoint interfaces have none of this: the answer is then none.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::optional<std::uint32_t> rate;
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* endpoint = nullptr;
    IAudioClient* client = nullptr;
    if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                   __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&enumerator))) &&
        SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)) &&
        SUCCEEDED(endpoint->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                     reinterpret_cast<void**>(&client)))) {
        WAVEFORMATEX* format = nullptr;
        if (SUCCEEDED(client->GetMixFormat(&format)) && format != nullptr) {
            if (format->nSamplesPerSec >= kLowestRate && format->nSamplesPerSec <= kHighestRate) {
                rate = format->nSamplesPerSec;
            }
            // The client allocates the format and the caller must free it, whether or not the rate
            // was accepted.
            CoTaskMemFree(format);
        }
    }
    release(client);
    release(endpoint);
    release(enumerator);
    // CoInitializeEx also succeeds when COM is already up on this thread, and each success needs
    // its own CoUninitialize. If it fails because the thread uses another threading model, that
    // initialisation is not ours to undo.
    if (SUCCEEDED(initialised)) CoUninitialize();
    return rate;
}
