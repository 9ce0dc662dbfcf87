// Entry point of the kestrivane program.
#include "frontend/main_window.h"

int main(int argc, char **argv) { return KestrivaneMain(argc, argv); }
