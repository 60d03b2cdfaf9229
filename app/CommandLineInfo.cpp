#include "app/CommandLineInfo.h"

namespace {

// The switch word of an argument, empty when the argument is no switch.
QString SwitchOf(const QString& argument) {
  if (argument.size() < 2 || (argument[0] != u'/' && argument[0] != u'-')) return QString();
  const QString word = argument.mid(1).toLower();
  return word == QLatin1String("p") || word == QLatin1String("pt") ? word : QString();
}

}  // namespace

CCommandLineInfo CCommandLineInfo::Parse(const QStringList& arguments) {
  CCommandLineInfo info;
  for (const QString& argument : arguments) {
    const QString word = SwitchOf(argument);
    if (word == QLatin1String("p")) {
      info.shellCommand = ShellCommand::FilePrint;
    } else if (word == QLatin1String("pt")) {
      info.shellCommand = ShellCommand::FilePrintTo;
    } else if (info.fileName.isEmpty()) {
      info.fileName = argument;
    } else if (info.shellCommand == ShellCommand::FilePrintTo) {
      // The printer, driver and port follow the file, in this order.
      if (info.printerName.isEmpty())
        info.printerName = argument;
      else if (info.driverName.isEmpty())
        info.driverName = argument;
      else if (info.portName.isEmpty())
        info.portName = argument;
    }
  }
  return info;
}
