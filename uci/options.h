// The UCI options: the option table's UCI rows give the "option" lines of
// the handshake and what "setoption" changes. Their defaults come from
// Belvane.ini.
#pragma once

// The "option name ..." lines.
void SendUciOptions();
// "setoption name NAME [value VALUE]"; the line is in uciLine.
void SetOptionCommand();
