#pragma once

#include <QString>
#include <QStringList>

#include "platform/PathWalk.h"

struct AppServices;

// The user's letterhead on printed diagram pages, kept in the folder of the value history
// ("recent.txt"): the lines of the text file and the logo picture (a Windows BMP). Either may
// be missing; without both the letterhead box stays empty.
inline const QString kBriefkopfDatei = QStringLiteral("briefkopf.txt");
inline const QString kLogoDatei = QStringLiteral("logo.bmp");

// The letterhead lines of a Windows-1252 text file, without the empty lines at its end; empty
// when the file cannot be read or is no regular file of at most 64 KiB. Read as the history is:
// in a shared folder, another user's file or link is refused, and why goes to refusal.
QStringList ReadBriefkopf(const QString& path, SaveRefusal* refusal = nullptr);
// Fills the services' letterhead lines and logo from the folder; what is missing stays empty.
// Files refused as another user's are told in one message.
void LoadBriefkopf(const QString& folder, AppServices& services);
