// "Down now, or pressed since last asked" for keys that arrive as press and release events
// (a browser's keyboard, on-screen touch areas): a tap that starts and ends between two
// questions is still seen once, as the Windows keyboard call answers.
#pragma once

#include <array>
#include <cstdint>

class KeyLatch {
public:
    void press(std::uint32_t virtualKey) {
        if (virtualKey >= kKeys) return;
        down_[virtualKey] = true;
        tapped_[virtualKey] = true;
    }
    void release(std::uint32_t virtualKey) {
        if (virtualKey < kKeys) down_[virtualKey] = false;
    }
    // Forgets every held key (the page lost the keyboard focus and will not see releases).
    void releaseAll() { down_.fill(false); }

    // True when the key is down or was pressed since the previous question about it.
    bool ask(std::uint32_t virtualKey) {
        if (virtualKey >= kKeys) return false;
        const bool answer = down_[virtualKey] || tapped_[virtualKey];
        tapped_[virtualKey] = false;
        return answer;
    }

private:
    static constexpr std::uint32_t kKeys = 256;
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> tapped_{};
};
