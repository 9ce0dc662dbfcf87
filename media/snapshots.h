// Snapshot loaders and savers: SNA, Z80, SLT, SP, SIT, ACH, PRG and screen files.
#pragma once

#include <cstdint>
#include <string>

// ---- Loaders (file name as given) ----
void LoadSNA(const std::string &name);
void LoadZ80(const std::string &name); // also .SLT while SltMode is 1
void LoadSP(const std::string &name);
void LoadPRG(const std::string &name);
void LoadACH(const std::string &name);
void LoadSIT(const std::string &name);
// Re-sends the model's extra port state (EFF7, 1FFD, DFFD) after a load.
void RestoreExtPorts();

extern uint8_t RestorePortsPending; // a .Z80 load left port state for RestoreExtPorts
extern uint8_t SltMode;             // the last snapshot is an .SLT with a level table
extern std::string SltFileName;     // its full path

// ---- Savers (each reports its own errors) ----
void SaveZ80(const std::string &name, bool slt); // slt: the loaded .SLT's level table appended
void SaveSNA(const std::string &name);
void SavePRG(const std::string &name);
void SaveACH(const std::string &name);
void SaveSIT(const std::string &name);
void SaveSP(const std::string &name);
