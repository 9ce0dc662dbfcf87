// One running copy: every new copy tells a running one that it starts; the
// older copy quits when its [GUI] ONEINSTANCE is on. The message travels over
// a local socket whose name is made of the program's caption and the user id,
// in place of a message posted to the older copy's window.
#pragma once

#include <cstdint>
#include <string>

#include "machine/frame_worker.h" // OneInstanceQuit, which the frame worker acts on

extern uint8_t OneInstance; // [GUI] ONEINSTANCE: this copy quits when a newer one starts

// The local socket name of the copies of this user with that caption.
std::string InstanceSocketName(const std::string &caption);
// Sends the one-instance message to a running copy, if one listens. Nothing
// is reported when none does. Returns whether a copy took the message.
bool NotifyRunningInstance(const std::string &caption);
// Starts listening for the message (taking the name over from an older copy);
// needs the Qt application object. False when the socket cannot be made.
bool ListenForNewerInstance(const std::string &caption);
// What the older copy does with the message: OneInstanceQuit := 1 when
// OneInstance is set.
void OneInstanceMessage();
