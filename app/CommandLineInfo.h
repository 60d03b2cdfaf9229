#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. A file named alone opens nothing; "/p <file>" prints
// the file on the default printer and "/pt <file> <printer> [<driver> <port>]" on the
// named one, and the program ends after either. A switch starts with "/" or "-" and is
// one of the known words in any case, so an absolute path is never taken for a switch.
struct CCommandLineInfo {
  enum class ShellCommand { FileNothing, FilePrint, FilePrintTo };

  ShellCommand shellCommand = ShellCommand::FileNothing;
  QString fileName;
  QString printerName;
  QString driverName;
  QString portName;

  // The arguments after the program's name.
  static CCommandLineInfo Parse(const QStringList& arguments);

  bool IsPrint() const { return shellCommand != ShellCommand::FileNothing; }
};
