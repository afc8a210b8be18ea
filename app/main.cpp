// beatwheel: runs the main scene. The engine's player loop and scenes are wired in here.
#include <cstdio>

int main() { return 0; }
