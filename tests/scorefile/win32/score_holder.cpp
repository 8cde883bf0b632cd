// score-holder PATH SHARING [release-when-replaced]: opens PATH for reading with the given
// sharing ("read-write": as the C library opens a file it reads; "read": no other writer
// either), never with delete sharing, so the file cannot be replaced while it is held. Creates
// PATH.held once it holds the file. Lets go when PATH.release appears, or, with the third
// argument, 200 ms after PATH.tmp (a writer's temporary file) appears; ends after 60 s at most.
// When it lets go after a writer's temporary file has come and gone again (the writer stopped
// trying before the holder was scheduled), it creates PATH.late, so that a test can tell a
// busy machine from a writer that does not try again.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: score-holder PATH read-write|read [release-when-replaced]\n");
        return 2;
    }
    const std::string path = argv[1];
    const DWORD sharing =
        std::strcmp(argv[2], "read") == 0 ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const bool releaseWhenReplaced = argc == 4;

    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "score-holder: cannot open %s (%lu)\n", path.c_str(), GetLastError());
        return 1;
    }
    const HANDLE marker = CreateFileA((path + ".held").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);

    bool late = false;
    for (int waited = 0; waited < 60000; waited += 5) {
        if (exists(path + ".release")) break;
        if (releaseWhenReplaced && exists(path + ".tmp")) {
            Sleep(200);
            late = !exists(path + ".tmp");
            break;
        }
        Sleep(5);
    }
    CloseHandle(file);
    if (late) {
        const HANDLE lateMarker = CreateFileA((path + ".late").c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lateMarker != INVALID_HANDLE_VALUE) CloseHandle(lateMarker);
    }
    return 0;
}
