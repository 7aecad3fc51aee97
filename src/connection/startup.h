// Start-up and shutdown of the table client: the table window's load and
// unload handlers.
#pragma once

#include <string>

namespace mj {

class TableWindow;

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

// Opens the connection the command line chose: proxy type 0 connects the socket
// to the game server and lets the scheduler's connect channel send the login
// frame; 5 starts the SOCKS5 client, which switches the scheduler on when its
// tunnel is open; any other type opens nothing. Start-up and the lobby's connect
// order both open it this way.
void OpenServerConnection(TableWindow& form);

// Overwrites the two passwords (fields 2 and 10) in the program's arguments
// with "*", so that other users of the machine cannot read them in the
// process's command line. Called once the line has been copied.
void ScrubPasswordArgument(int argc, char** argv);

}  // namespace mj
