#pragma once
// The sub-commands of qvtool; each gets the arguments after its name and returns the
// exit code.

// Evaluates one formula and prints its value, or "error CODE: MESSAGE (position N)".
int RunEvalCommand(int argc, char** argv);
