// Filled in when the snapshot loaders are built.
#include "media/snapshots.h"

// Holds the snapshot state at its idle values and gives every snapshot load, save and port restore
// call an empty body, so each returns at once without touching a file or the machine.
uint8_t RestorePortsPending = 0;
uint8_t SltMode = 0;
std::string SltFileName;

void LoadSNA(const std::string &) {}
void LoadZ80(const std::string &) {}
void LoadSP(const std::string &) {}
void LoadPRG(const std::string &) {}
void LoadACH(const std::string &) {}
void LoadSIT(const std::string &) {}
void RestoreExtPorts() {}
void SaveZ80(const std::string &, bool) {}
void SaveSNA(const std::string &) {}
void SavePRG(const std::string &) {}
void SaveACH(const std::string &) {}
void SaveSIT(const std::string &) {}
void SaveSP(const std::string &) {}
