// Start-up and shutdown of the table client: the table window's load and
// unload handlers.
#pragma once

#include <string>

namespace mj {

// The table window's load: refuses a second instance, sets the start values,
// sizes the window to the screen, starts the sounds, reads the lobby's command
// line, builds the login frame, opens the connection and shows the window. A
// run-time error on the way restores the lobby window and ends the process
// without a message.
void Form_Load(const std::string& commandLine);

// The table window's unload: unhooks the window procedure, stops the sounds,
// shuts the prop plug-in down and ends the process.
void Form_Unload();

// Fills the login frame from the account and the password: code 18, byte 14 = 1,
// the account from byte 16 and the password from byte 32, one byte per character.
// A character with no single-byte form, an account of more than 16 or a password
// of more than 228 characters is a run-time error and leaves the frame untouched.
void BuildLoginFrame(const std::string& account, const std::string& password);

}  // namespace mj
