// bw_song_data_server --file PATH [--host HOST] [--port N]: serves the song-data service from
// one JSON file of songs (default host 127.0.0.1, port 8765) until interrupted.
#include "tools/song_data_server/song_data_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Lets the signal handler, which takes no context of its own, reach the server that main creates.
// It is null until then.
songdata::SongDataServer* g_server = nullptr;
void OnSignal(int) {
    if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    std::string file, host = "127.0.0.1";
    int port = 8765;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so a last argument standing alone is refused before its name
        // is even looked at.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bw_song_data_server: %s needs a value\n", a.c_str());
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--file") file = v;
        else if (a == "--host") host = v;
        else if (a == "--port") port = std::atoi(v.c_str());
        else {
            std::fprintf(stderr, "usage: bw_song_data_server --file PATH [--host HOST] [--port N]\n");
            return 2;
        }
    }
    // atoi turns text that is no number into 0, so "--port abc" is caught by this range check.
    if (file.empty() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: bw_song_data_server --file PATH [--host HOST] [--port N]\n");
        return 2;
    }
    songdata::SongDataStore store;
    std::string error;
    if (!store.LoadFile(file, error)) {
        std::fprintf(stderr, "bw_song_data_server: %s\n", error.c_str());
        return 1;
    }
    // Built on the loaded store, which is declared earlier and so is destroyed after the server.
    songdata::SongDataServer server(store);
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("bw_song_data_server: %zu songs on http://%s:%d\n", store.size(), host.c_str(), port);
    // Listen blocks until the server is stopped. Without the flush, the line could sit in the
    // buffer all that time when the output is piped.
    std::fflush(stdout);
    if (!server.Listen(host, port, error)) {
        std::fprintf(stderr, "bw_song_data_server: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
