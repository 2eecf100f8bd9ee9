#pragma once
// The lobby hands the client its verification string and proxy password on the command
// line, where every local user can read them (ps, /proc/PID/cmdline) for as long as
// the process runs. The client needs them only at launch: once the line has been read,
// their bytes in the process's own argument strings are overwritten.

namespace quorral {

// Overwrites with 'x', in place, every byte of the verification string (the line's
// second field) and of the proxy password (its tenth) in the arguments after the
// program's name. The arguments are taken as the client reads them: joined into one
// line and split at each '$'. The other fields, the '$' separators and the lengths stay,
// so the line keeps its shape and its other fields read as before.
void BlankCommandLineSecrets(int argc, char** argv);

}  // namespace quorral
