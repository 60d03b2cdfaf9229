#pragma once

#include <QString>
#include <QStringList>

#include "app/Dib.h"
#include "app/Einstellungen.h"
#include "app/PlotPageTexts.h"
#include "app/RecentVerwaltung.h"

class ProfileStore;
class UserMessages;

// What every window shares: the profile, the way to tell the user something, the logo
// and letterhead of the printed pages, the value history, the page labels, the program's version text
// and the settings for runs opened for the first time. The application owns one; code
// that needs a part of it gets that part passed in.
struct AppServices {
  AppServices(ProfileStore& profileStore, UserMessages& userMessages);
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // The program's name: captions of messages and windows.
  static QString Title() { return QStringLiteral("Rilvan"); }
  // The running program's version as "major.minor.build.revision"; empty without one.
  static QString ProgramVersionText();

  ProfileStore& profile;
  UserMessages& messages;
  CDib logo;
  QStringList briefkopf;  // letterhead lines of printed diagram pages, printed when there is no logo
  CRecentVerwaltung recent;
  PlotPageTexts pageTexts;
  QString versionText;
  EINSTELLUNGEN settings;
  // Nobody can answer: a printout from the command line without a screen. Dialogs then take
  // their defaults without asking, and messages go to standard error.
  bool unattended = false;
};
