#pragma once

#include <QPrinter>
#include <QString>

#include "app/AppServices.h"
#include "app/ui/MessageBoxMessages.h"
#include "platform/SettingsProfileStore.h"

// The application object: owns the shared services, the message boxes they report
// through, the profile, and the printer settings every printout starts from.
class CFooApp {
 public:
  // The program's title, also the application name of its profile.
  static QString Title() { return QStringLiteral("Rilvan"); }

  CFooApp();
  CFooApp(const CFooApp&) = delete;
  CFooApp& operator=(const CFooApp&) = delete;

  AppServices& Services() { return m_services; }
  QPrinter& Printer() { return m_printer; }

  // Diagram pages print landscape, the evaluation report portrait. The orientation is
  // set in any case, since the same settings serve print-to-file on a machine without
  // a printer; false when no printer is installed.
  bool SetPrinterLandscape();
  bool SetPrinterPortrait();

 private:
  bool SetPrinterOrientation(QPageLayout::Orientation orientation);

  MessageBoxMessages m_messages;
  SettingsProfileStore m_profile;
  AppServices m_services;
  QPrinter m_printer;
};
