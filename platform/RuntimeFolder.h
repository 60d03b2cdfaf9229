#pragma once

#include <QString>

// The folder where what lives only while the program runs is kept (the single-instance lock and
// its socket): the session's runtime folder where it is the user's own, with rights for the user
// alone, as the freedesktop rules ask; otherwise a folder of a fixed name made so for the user,
// in the temporary folder or, where another user took that name, in the user's cache folder. A
// fixed name, so that every copy of the user's finds the same one. Empty when none is the user's.
QString PrivateRuntimeFolder();
