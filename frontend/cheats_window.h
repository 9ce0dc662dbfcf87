// The cheats window "POKES": the games of "poke.ini" in the program folder,
// the cheats of the chosen game with a check box each, and a button that
// writes the pokes of the ticked cheats into the emulated memory (through
// the current memory map, with the emulation paused). GUI thread only.
//
// "poke.ini": one section per game. In file order, a key that is not all
// decimal digits starts a cheat named by the key; a key of digits is a poke
// of the current cheat at that address (modulo 65536) with the value's
// digits (modulo 256), or the typed value for "x"; other values, and pokes
// before the first cheat, are ignored. What does not fit the tables (more
// than 255 cheats, more than 15 pokes in a cheat) is left out and counted.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class IniFile;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

constexpr int MaxCheats = 255;       // cheats of one game
constexpr int MaxPokesPerCheat = 15; // pokes of one cheat

// ---- Tables of the selected game (1-based; emptied when another game is chosen) ----
extern int CheatCount;                                    // 0..MaxCheats
extern std::string CheatNames[MaxCheats + 1];
extern int PokeCount[MaxCheats + 1];                      // 0..MaxPokesPerCheat
extern uint16_t PokeAddr[MaxCheats + 1][MaxPokesPerCheat + 1];
extern uint8_t PokeValue[MaxCheats + 1][MaxPokesPerCheat + 1];
extern uint8_t PokeAsk[MaxCheats + 1][MaxPokesPerCheat + 1]; // 1 = write XPokeValue
extern int CheatsLeftOut;  // cheats of the game past MaxCheats
extern int PokesLeftOut;   // pokes past MaxPokesPerCheat, over all kept cheats
extern uint8_t XPokeValue; // the value of "Enter val (0-255)"; 255 at first
extern std::unique_ptr<IniFile> PokeIni; // "poke.ini", made anew at every opening

// Empties the tables and the left-out counts.
void ClearPokes();
// Fills the tables from a game's section of PokeIni.
void ReadGamePokes(const std::string &game);
// Non-empty and every character "0".."9".
bool IsDigits(const std::string &text);
// Non-empty and every character a digit or an ASCII letter.
bool IsAlnum(const std::string &text);

constexpr const char *CheatsCaption = "POKES";

class TForm4 : public QWidget {
  Q_OBJECT
public:
  explicit TForm4(QWidget *parent = nullptr);

  void FormCreate() {}
  // A game was chosen (row -1: none).
  void GameListBoxSelectionChange();
  // Cheat row was clicked or became current: the value edit shows for a
  // cheat with an "x" poke.
  void PokeCheckListBoxClick(int row);
  // The typed value was confirmed.
  void XPokeEditEditingDone();
  // Writes the ticked cheats' pokes, then hides the window.
  void ApplyButtonClick();

  QListWidget *GameListBox;
  QListWidget *PokeCheckListBox; // the cheats, then a line for what was left out
  QLabel *XPokeLabel;            // "Enter val (0-255)"
  QLineEdit *XPokeEdit;
  QPushButton *ApplyButton;
};

extern TForm4 *Form4; // the one cheats window; null until first opened

// The main window's "Cheats": reads "poke.ini", lists its games and shows
// the window at the main window's left + 8, top + 50.
void CheatMenuClick();
// Follows the main window, shown or not.
void MoveCheatsWindow(int mainLeft, int mainTop);
